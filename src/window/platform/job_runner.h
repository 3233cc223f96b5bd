#pragma once

// Background work for the window. A job runs on a thread of the runner's own pool and hands its
// result to the runner's thread on a later turn of the event loop, so that the window keeps
// painting and answering meanwhile. A newer job, cancel() or the runner's end drops an older
// job's result (a generation number) and asks it to stop through its stop token; the runner
// waits for its threads before it goes, so no job outlives what it works on.

#include <QObject>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <utility>

namespace qd {

class JobRunner : public QObject {
    Q_OBJECT

public:
    explicit JobRunner(int threads = 1, QObject* parent = nullptr);
    ~JobRunner() override;
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // `work` runs on a pool thread; `done` runs with its result on this object's thread unless
    // the job was overtaken or cancelled first. The result type must be movable.
    template <class Result>
    void start(std::function<Result(std::stop_token)> work, std::function<void(Result)> done);

    // Waits at most `slice` for the job started last; when it ends in time, its result is
    // delivered now, before this returns, and not again later. True when it was delivered.
    bool deliverWithin(std::chrono::microseconds slice);
    // Asks the running job to stop and drops its result.
    void cancel();
    // The same, and waits until the job has left its thread: nothing of it runs any more.
    void halt();
    // A job started whose result has been neither delivered nor dropped.
    bool running() const { return m_running; }
    // Blocks until no job runs on the pool; its result, if any, still arrives later.
    void waitForDone() { m_pool.waitForDone(); }

private:
    std::stop_token begin();
    // On the job's thread: the result's delivery, for deliverWithin to take.
    void ready(std::uint64_t generation, std::function<void()> delivery);
    bool takeResult(std::uint64_t generation);

    QThreadPool m_pool;
    std::uint64_t m_generation = 0;
    std::stop_source m_stop;
    bool m_running = false;
    std::mutex m_readyMutex;
    std::condition_variable m_readyChanged;
    std::uint64_t m_readyGeneration = 0;
    std::function<void()> m_readyDelivery;
};

template <class Result>
void JobRunner::start(std::function<Result(std::stop_token)> work,
                      std::function<void(Result)> done) {
    std::stop_token stop = begin();
    const std::uint64_t generation = m_generation;
    m_pool.start([this, generation, stop, work = std::move(work), done = std::move(done)] {
        auto result = std::make_shared<Result>(work(stop));
        const auto delivery = [this, generation, result, done] {
            if (takeResult(generation)) {
                done(std::move(*result));
            }
        };
        ready(generation, delivery);
        // Queued to this object: dropped with it should it go first.
        QMetaObject::invokeMethod(this, delivery, Qt::QueuedConnection);
    });
}

}  // namespace qd
