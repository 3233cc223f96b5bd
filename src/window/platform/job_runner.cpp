/*
 * Keeps one current job by number: begin() and cancel() raise the generation, and takeResult()
 * lets a result through once, if its number is still current. A finished job offers its delivery
 * both to deliverWithin() and to the event loop, and whichever comes first takes it.
 */
#include "window/platform/job_runner.h"

namespace qd {

JobRunner::JobRunner(int threads, QObject* parent) : QObject(parent) {
    m_pool.setMaxThreadCount(threads);
    m_pool.setExpiryTimeout(-1);  // the threads wait for the next job rather than start anew
}

JobRunner::~JobRunner() {
    cancel();
    // The jobs use the mutex and other members, so their threads must finish before those are
    // destroyed.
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

void JobRunner::ready(std::uint64_t generation, std::function<void()> delivery) {
    {
        const std::lock_guard lock(m_readyMutex);
        m_readyGeneration = generation;
        m_readyDelivery = std::move(delivery);
    }
    m_readyChanged.notify_all();
}

bool JobRunner::deliverWithin(std::chrono::microseconds slice) {
    const std::uint64_t generation = m_generation;
    std::function<void()> delivery;
    {
        std::unique_lock lock(m_readyMutex);
        // The predicate is tested first, so a job that has already ended costs no wait.
        if (!m_readyChanged.wait_for(lock, slice,
                                     [&] { return m_readyGeneration == generation; })) {
            return false;
        }
        delivery = std::move(m_readyDelivery);
    }
    // Before a first job both generations are 0: the wait ends at once and the empty delivery
    // gives false.
    if (!m_running || !delivery) {
        return false;
    }
    delivery();  // the queued delivery finds the result taken
    return true;
}

void JobRunner::halt() {
    cancel();
    m_pool.waitForDone();
}

void JobRunner::cancel() {
    m_stop.request_stop();
    ++m_generation;
    m_running = false;
}

}  // namespace qd
