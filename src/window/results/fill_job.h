#pragma once

// One search of a table for a result grid, run so that no handler waits long for it and none
// runs inside it. The search runs on a worker thread over a store that nothing changes meanwhile;
// the handler that starts it waits one slice for it, so that a short search lists its results at
// once, and a longer one hands them over on a later turn of the event loop. A newer start or a
// halt cancels it; a generation number drops results that arrive after that.

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "search/store_search.h"
#include "search/text_match.h"
#include "store/directory.h"

namespace qd {

class SearchCache;

class FillJob {
public:
    using Finished = std::function<void(const SearchResults& results)>;

    // Results are delivered on `owner`'s thread, and never after `owner` is gone.
    explicit FillJob(QObject& owner) : m_owner(owner) {}
    ~FillJob() { halt(); }
    FillJob(const FillJob&) = delete;
    FillJob& operator=(const FillJob&) = delete;

    struct Search {
        std::shared_ptr<const Directory> directory;  // kept alive while the search walks it
        TableKind table = TableKind::Residential;
        std::string pattern;
        SearchMode mode = SearchMode::Universal;
    };

    // Halts a running search, then searches. `finished` runs before start returns when the
    // search completes within the first slice, else on a later turn unless halted before.
    // `cache` is the table's: only this job touches it until the search has finished.
    void start(Search search, SearchCache& cache, Finished finished);
    // Cancels the running search and waits for its thread; its results never arrive.
    void halt();
    bool running() const { return m_running; }

    // How much of the worker's processor time the starting handler waits for before it returns
    // to the event loop.
    static constexpr std::chrono::microseconds kFirstSlice{4000};

private:
    void search(std::uint64_t generation, const Search& search, SearchCache& cache,
                const Finished& finished);
    bool waitFirstSlice();
    void deliver(std::uint64_t generation, const SearchResults& results, const Finished& finished);

    QObject& m_owner;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::uint64_t m_generation = 0;
    bool m_running = false;
    // The worker's end, for the wait of the first slice.
    std::mutex m_endMutex;
    std::condition_variable m_ended;
    bool m_workerEnded = false;
    bool m_searchCompleted = false;
    SearchResults m_completed;
};

}  // namespace qd
