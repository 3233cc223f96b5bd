#pragma once

// One search of a table for a result grid, run so that no handler waits long for it and none
// runs inside it. The handler that starts it searches the first slice itself, so that a short
// search lists its results at once; a longer one goes on from there on the table's worker thread,
// over records that nothing changes meanwhile (whoever changes them halts the job first), and
// hands its results over on a later turn of the event loop. A newer start or a halt cancels it; a
// generation number drops results that arrive after that.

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

#include "source/record_source.h"

namespace qd {

class FillJob {
public:
    using Finished = std::function<void(const SourceRows& rows)>;

    // Results are delivered on `owner`'s thread, and never after `owner` is gone.
    explicit FillJob(QObject& owner) : m_owner(owner) {}
    // Halts a running search and ends the worker.
    ~FillJob();
    FillJob(const FillJob&) = delete;
    FillJob& operator=(const FillJob&) = delete;

    // Halts a running search, then runs this one. `finished` runs before start returns when the
    // search completes within the first slice, else on a later turn unless halted before.
    void start(std::unique_ptr<SourceSearch> search, Finished finished);
    // Cancels the running search and waits until the worker has left it; its results never
    // arrive.
    void halt();
    bool running() const { return m_running; }

    // The processor time the starting handler searches for before it hands the rest over.
    static constexpr std::chrono::microseconds kFirstSlice{4000};

private:
    struct Job {
        std::uint64_t generation = 0;
        std::unique_ptr<SourceSearch> search;
        Finished finished;
    };

    void hand(std::unique_ptr<Job> job);
    void work();
    void deliver(const std::shared_ptr<Job>& job);

    QObject& m_owner;
    std::uint64_t m_generation = 0;
    bool m_running = false;
    std::thread m_worker;  // started with the first search that outlasts its first slice
    std::atomic<bool> m_cancel{false};
    // Between the handler and the worker.
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job was handed over, or the worker is to end
    std::condition_variable m_idle;  // the worker has left its job
    std::unique_ptr<Job> m_handed;   // not yet taken by the worker
    bool m_busy = false;             // a job handed over and not yet left
    bool m_ending = false;
};

}  // namespace qd
