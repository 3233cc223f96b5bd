#pragma once

// One search over all loaded towns for the all-towns window, run so that no handler waits long
// for it and none runs inside it. The search runs on a worker thread (which splits it across
// the processors by town); the handler that starts it waits one short slice, so that a quick
// search lists at once and a longer one lists on a later turn of the event loop. A newer start
// or a halt stops it; a generation number drops results that arrive after that.

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "source/town_search.h"

namespace qd {

class TownSearchJob {
public:
    // The towns searched are handed back with the results, since the rows point into them.
    using Finished = std::function<void(const TownList& towns, const TownResults& results)>;

    // Results are delivered on `owner`'s thread, and never after `owner` is gone.
    explicit TownSearchJob(QObject& owner) : m_owner(owner) {}
    ~TownSearchJob() { halt(); }
    TownSearchJob(const TownSearchJob&) = delete;
    TownSearchJob& operator=(const TownSearchJob&) = delete;

    // Halts a running search, then searches. `finished` runs before start returns when the
    // search completes within the first slice, else on a later turn unless halted before.
    void start(TownList towns, TownQuery query, Finished finished);
    // Stops the running search and waits for its thread; its results never arrive.
    void halt();
    bool running() const { return m_running; }

    static constexpr std::chrono::microseconds kFirstSlice{4000};

private:
    void search(std::uint64_t generation, const TownList& towns, const TownQuery& query,
                const Finished& finished, std::stop_token stop);
    void deliver(std::uint64_t generation, const TownList& towns, const TownResults& results,
                 const Finished& finished);

    QObject& m_owner;
    TownSearch m_search;
    std::jthread m_worker;
    std::uint64_t m_generation = 0;
    bool m_running = false;
    // The worker's end, for the wait of the first slice.
    std::mutex m_endMutex;
    std::condition_variable m_ended;
    bool m_workerEnded = false;
    std::optional<TownResults> m_completed;
};

}  // namespace qd
