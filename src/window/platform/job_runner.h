#pragma once

// Background work for the window. A job runs on a thread of the runner's own pool and hands its
// result to the runner's thread on a later turn of the event loop, so that the window keeps
// painting and answering meanwhile. A newer job, cancel() or the runner's end drops an older
// job's result (a generation number) and asks it to stop through its stop token; the runner
// waits for its threads before it goes, so no job outlives what it works on.

#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <memory>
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

    // Asks the running job to stop and drops its result.
    void cancel();
    // A job started whose result has been neither delivered nor dropped.
    bool running() const { return m_running; }
    // Blocks until no job runs on the pool; its result, if any, still arrives later.
    void waitForDone() { m_pool.waitForDone(); }

private:
    std::stop_token begin();
    bool takeResult(std::uint64_t generation);

    QThreadPool m_pool;
    std::uint64_t m_generation = 0;
    std::stop_source m_stop;
    bool m_running = false;
};

template <class Result>
void JobRunner::start(std::function<Result(std::stop_token)> work,
                      std::function<void(Result)> done) {
    std::stop_token stop = begin();
    const std::uint64_t generation = m_generation;
    m_pool.start([this, generation, stop, work = std::move(work), done = std::move(done)] {
        auto result = std::make_shared<Result>(work(stop));
        // Queued to this object: dropped with it should it go first.
        QMetaObject::invokeMethod(
            this,
            [this, generation, result, done] {
                if (takeResult(generation)) {
                    done(std::move(*result));
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace qd
