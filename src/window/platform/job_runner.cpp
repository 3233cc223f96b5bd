#include "window/platform/job_runner.h"

namespace qd {

JobRunner::JobRunner(int threads, QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(threads);
}

JobRunner::~JobRunner() {
    cancel();
    m_pool.waitForDone();
}

std::stop_token JobRunner::begin() {
    m_stop.request_stop();
    m_stop = std::stop_source{};
    ++m_generation;
    m_running = true;
    return m_stop.get_token();
}

bool JobRunner::takeResult(std::uint64_t generation) {
    if (generation != m_generation || !m_running) {
        return false;
    }
    m_running = false;
    return true;
}

void JobRunner::cancel() {
    m_stop.request_stop();
    ++m_generation;
    m_running = false;
}

}  // namespace qd
