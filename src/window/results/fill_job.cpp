#include "window/results/fill_job.h"

#include <pthread.h>
#include <QMetaObject>
#include <ctime>
#include <utility>

#include "search/search_cache.h"

namespace qd {
namespace {

// How often the worker looks for a cancel: a newer input waits at most this long for the halt.
constexpr std::chrono::microseconds kCancelCheck{500};
// How often the waiting handler looks at the worker's processor time.
constexpr std::chrono::microseconds kWaitStep{250};
// However busy the machine, the handler waits no longer than this.
constexpr std::chrono::milliseconds kLongestWait{1000};

// The processor time a thread has used; a thread that cannot be asked reads as past any slice.
std::chrono::microseconds threadTime(std::thread& thread) {
    clockid_t clock{};
    timespec used{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 ||
        clock_gettime(clock, &used) != 0) {
        return std::chrono::microseconds::max();
    }
    return std::chrono::seconds(used.tv_sec) +
           std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::nanoseconds(used.tv_nsec));
}

}  // namespace

void FillJob::start(Search search, SearchCache& cache, Finished finished) {
    halt();
    m_cancel = false;
    m_running = true;
    m_workerEnded = false;
    const std::uint64_t generation = ++m_generation;
    m_worker = std::thread([this, generation, search = std::move(search), &cache, finished]() {
        this->search(generation, search, cache, finished);
    });
    if (waitFirstSlice()) {
        m_worker.join();
        m_running = false;  // the results posted as well are dropped
        if (m_searchCompleted) {
            const SearchResults results = std::move(m_completed);
            finished(results);
        }
    }
}

// True when the worker ended within the slice. The slice is counted in the worker's processor
// time, so that a search waiting for a processor on a busy machine still lists at once.
bool FillJob::waitFirstSlice() {
    const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
    std::unique_lock lock(m_endMutex);
    while (!m_ended.wait_for(lock, kWaitStep, [this] { return m_workerEnded; })) {
        if (threadTime(m_worker) >= kFirstSlice || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
    }
    return true;
}

// On the worker: a completed search is handed to the waiting handler and posted to the event
// loop; whichever comes first lists it.
void FillJob::search(std::uint64_t generation, const Search& search, SearchCache& cache,
                     const Finished& finished) {
    const Table& records = search.directory->table(search.table);
    const SearchYield cancelCheck{
        kCancelCheck, [this] { return m_cancel ? SearchControl::Stop : SearchControl::Continue; }};
    SearchResults results;
    const bool completed = searchTable(records, cache, search.pattern, search.mode, results,
                                       &cancelCheck) == SearchStatus::Completed;
    {
        const std::lock_guard lock(m_endMutex);
        m_searchCompleted = completed;
        m_completed = results;
        m_workerEnded = true;
    }
    m_ended.notify_all();
    if (completed) {
        QMetaObject::invokeMethod(
            &m_owner,
            [this, generation, results = std::move(results), finished] {
                deliver(generation, results, finished);
            },
            Qt::QueuedConnection);
    }
}

void FillJob::deliver(std::uint64_t generation, const SearchResults& results,
                      const Finished& finished) {
    if (generation != m_generation || !m_running) {
        return;  // halted, overtaken or listed already
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_running = false;
    finished(results);
}

void FillJob::halt() {
    ++m_generation;
    m_cancel = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_running = false;
}

}  // namespace qd
