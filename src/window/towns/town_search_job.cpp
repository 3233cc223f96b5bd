/*
 * Runs one search at a time on a worker thread and hands its results over at most once, by one of
 * two paths. If the worker ends within the first slice, start calls `finished` itself; otherwise
 * the queued deliver does. The worker never touches m_running or m_generation, which decide
 * whether a queued delivery still counts; m_workerEnded and m_completed cross threads under
 * m_endMutex.
 */
#include "window/towns/town_search_job.h"

#include <QMetaObject>
#include <utility>

namespace qd {

void TownSearchJob::start(TownList towns, TownQuery query, Finished finished) {
    halt();
    m_running = true;
    {
        const std::lock_guard lock(m_endMutex);
        // Reset before the new worker exists, or the wait below could take the previous search's
        // end for this one's.
        m_workerEnded = false;
        m_completed.reset();
    }
    const std::uint64_t generation = ++m_generation;
    m_worker = std::jthread(
        [this, generation, towns, query = std::move(query), finished](std::stop_token stop) {
            search(generation, towns, query, finished, std::move(stop));
        });
    std::unique_lock lock(m_endMutex);
    if (!m_ended.wait_for(lock, kFirstSlice, [this] { return m_workerEnded; })) {
        return;  // listed on a later turn
    }
    std::optional<TownResults> results = std::move(m_completed);
    lock.unlock();
    m_worker.join();
    m_running = false;  // the results posted as well are dropped
    if (results) {
        finished(towns, *results);
    }
}

// On the worker: a completed search is handed to the waiting handler and posted to the event
// loop; whichever comes first lists it.
void TownSearchJob::search(std::uint64_t generation, const TownList& towns, const TownQuery& query,
                           const Finished& finished, std::stop_token stop) {
    std::optional<TownResults> results = m_search.run(towns, query, std::move(stop));
    {
        const std::lock_guard lock(m_endMutex);
        // Copied, not moved, because the posted delivery needs the results too.
        m_completed = results;
        m_workerEnded = true;
    }
    m_ended.notify_all();
    if (results) {
        QMetaObject::invokeMethod(
            &m_owner,
            [this, generation, towns, results = std::move(*results), finished] {
                deliver(generation, towns, results, finished);
            },
            Qt::QueuedConnection);
    }
}

void TownSearchJob::deliver(std::uint64_t generation, const TownList& towns,
                            const TownResults& results, const Finished& finished) {
    if (generation != m_generation || !m_running) {
        return;  // halted, overtaken or listed already
    }
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_running = false;
    finished(towns, results);
}

void TownSearchJob::halt() {
    // Joining the worker does not remove a delivery already queued; the raised generation makes
    // deliver drop it.
    ++m_generation;
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
    m_running = false;
}

}  // namespace qd
