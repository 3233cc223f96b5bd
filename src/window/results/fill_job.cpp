#include "window/results/fill_job.h"

#include <QMetaObject>
#include <ctime>
#include <utility>

namespace qd {
namespace {

// How often the worker looks for a cancel: a newer input waits about this long for the halt.
constexpr std::chrono::microseconds kCancelCheck{100};
// How often the first slice looks at the processor time it has used.
constexpr std::chrono::microseconds kSliceCheck{250};

// The processor time this thread has used; a clock that cannot be read reads as past any slice.
std::chrono::microseconds threadTime() {
    timespec used{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) != 0) {
        return std::chrono::microseconds::max();
    }
    return std::chrono::seconds(used.tv_sec) +
           std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::nanoseconds(used.tv_nsec));
}

}  // namespace

FillJob::~FillJob() {
    halt();
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

// The first slice is counted in processor time, so that a search on a busy machine still lists
// at once when it is short.
void FillJob::start(std::unique_ptr<SourceSearch> search, Finished finished) {
    halt();
    auto job = std::make_unique<Job>();
    job->generation = ++m_generation;
    job->search = std::move(search);
    job->finished = std::move(finished);
    const auto sliceEnd = threadTime() + kFirstSlice;
    const SearchYield slice{kSliceCheck, [sliceEnd] {
                                return threadTime() >= sliceEnd ? SearchControl::Stop
                                                                : SearchControl::Continue;
                            }};
    if (job->search->run(&slice) == SearchStatus::Completed) {
        job->finished(job->search->rows());
        return;
    }
    hand(std::move(job));
}

void FillJob::hand(std::unique_ptr<Job> job) {
    {
        const std::lock_guard lock(m_mutex);
        m_handed = std::move(job);
        m_busy = true;
        m_cancel = false;
    }
    m_running = true;
    if (!m_worker.joinable()) {
        m_worker = std::thread([this] { work(); });
    }
    m_wake.notify_one();
}

// The worker's loop: takes a handed job, searches on where the first slice stopped and posts the
// outcome to the event loop unless cancelled.
void FillJob::work() {
    const SearchYield cancelCheck{
        kCancelCheck, [this] { return m_cancel ? SearchControl::Stop : SearchControl::Continue; }};
    std::unique_lock lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_ending || m_handed; });
        if (m_ending) {
            return;
        }
        std::shared_ptr<Job> job = std::move(m_handed);
        lock.unlock();
        if (job->search->run(&cancelCheck) == SearchStatus::Completed) {
            QMetaObject::invokeMethod(
                &m_owner, [this, job] { deliver(job); }, Qt::QueuedConnection);
        }
        job.reset();  // records left meanwhile are freed here, outside the lock
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
    }
}

void FillJob::deliver(const std::shared_ptr<Job>& job) {
    if (job->generation != m_generation || !m_running) {
        return;  // halted or overtaken
    }
    m_running = false;
    job->finished(job->search->rows());
}

void FillJob::halt() {
    ++m_generation;
    m_running = false;
    std::unique_lock lock(m_mutex);
    if (m_handed) {  // not yet taken: the worker is idle
        m_handed.reset();
        m_busy = false;
    }
    if (!m_busy) {
        return;
    }
    m_cancel = true;
    m_idle.wait(lock, [this] { return !m_busy; });
}

}  // namespace qd
