/*
 * Runs one query over many towns on several threads and merges the rows in town order, whichever
 * thread finished first. TownSearch::run sizes the caches, starts helpers, works along with them
 * and joins them before asking for results. Within a TownRun, work takes task numbers from an
 * atomic counter, searches through a LocalSource and stores the rows in the task's own slot;
 * finished then decides whether later towns of that table can be skipped. A stopped run gives no
 * partial result.
 */
#include "source/town_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

#include "search/processor_count.h"
#include "source/local_source.h"

namespace qd {
namespace {

constexpr std::size_t kTables = 2;

std::size_t indexOf(TableKind kind) {
    return static_cast<std::size_t>(kind);
}

// One run: the towns' tables are handed out in town order, residential before organisation, to
// whichever thread is free.
class TownRun {
public:
    TownRun(const TownList& towns, const TownQuery& query, std::stop_token stop,
            std::vector<std::array<SearchCache, kTables>>& caches)
        : m_towns(towns),
          m_query(query),
          m_universal(query.mode == SearchMode::Universal ? buildUniversalPattern(query.line)
                                                          : std::string()),
          m_stop(std::move(stop)),
          m_caches(caches),
          m_found(towns.size() * kTables),
          m_done(towns.size() * kTables, false) {}

    void work() {
        const SearchYield yield{std::chrono::microseconds{0}, [this] {
                                    return m_stop.stop_requested() ? SearchControl::Stop
                                                                   : SearchControl::Continue;
                                }};
        while (!m_stopped.load(std::memory_order_relaxed)) {
            if (m_stop.stop_requested()) {
                m_stopped = true;
                return;
            }
            // Each task number goes to one thread: task 5 is town 2, table 1. The counter may run
            // past the end, which tells a thread that nothing is left.
            const std::size_t task = m_next.fetch_add(1);
            if (task >= m_found.size()) {
                return;
            }
            const std::size_t town = task / kTables;
            const auto kind = static_cast<TableKind>(task % kTables);
            // A null town, a table not asked for or one no longer needed keeps empty rows but is
            // still marked finished, since finished counts only an unbroken run of done towns.
            if (m_towns[town] != nullptr && m_query.tables[indexOf(kind)] && !enough(kind)) {
                LocalSource source(m_towns[town], kind, m_caches[town][indexOf(kind)]);
                const auto search = source.search({patternFor(*m_towns[town], kind), m_query.mode});
                if (search->run(&yield) != SearchStatus::Completed) {
                    m_stopped = true;
                    return;
                }
                // Written without the lock, as only this thread has the task; other threads read
                // the slot only after finished has marked it done under the lock.
                m_found[task] = search->rows();
            }
            finished(task);
        }
    }

    std::optional<TownResults> results() const {
        if (m_stopped) {
            return std::nullopt;
        }
        TownResults results;
        for (std::size_t t = 0; t < kTables; ++t) {
            merge(t, results.tables[t]);
        }
        return results;
    }

private:
    std::string patternFor(const Directory& directory, TableKind kind) const {
        // A universal pattern serves all towns alike; a detailed one depends on the town's fields
        // and number length, so it is built per table.
        if (m_query.mode == SearchMode::Universal) {
            return m_universal;
        }
        DetailTexts texts = m_query.details[indexOf(kind)];
        const FieldTables fields =
            m_query.detailFields == DetailFields::VisibleEdits
                ? directory.table(kind).fields
                : buildFieldTables(directory.header, kind, m_query.detailFields);
        return buildDetailedPattern(kind, texts, fields, directory.header.numberLength()).pattern;
    }

    // True when the towns finished so far, from the first on, already match more than the
    // limit: a later town cannot add a row, only the continuation flag that is already known.
    bool enough(TableKind kind) {
        const std::lock_guard lock(m_mutex);
        return m_enough[indexOf(kind)];
    }

    void finished(std::size_t task) {
        const std::lock_guard lock(m_mutex);
        m_done[task] = true;
        const std::size_t t = task % kTables;
        std::size_t matched = 0;
        // Stops at the first unfinished town, whose rows would come earlier. With 600 matches in
        // town 0 and 700 in town 2, the sum stays 600 until town 1 is done; even if that adds
        // none, it is then 1300, over the limit of 1000.
        for (std::size_t at = t; at < m_done.size() && m_done[at]; at += kTables) {
            matched += m_found[at].ids.size() + (m_found[at].more ? 1 : 0);
        }
        // Exactly the limit is not enough: a later match would still set the continuation flag.
        m_enough[t] = matched > kResultLimit;
    }

    void merge(std::size_t t, TownTableResults& out) const {
        for (std::size_t town = 0; town < m_towns.size() && !out.more; ++town) {
            const SourceRows& found = m_found[town * kTables + t];
            for (const RecordId id : found.ids) {
                // A full list sets the flag only when a further row turns up, so exactly 1000
                // matches leave it false.
                if (out.rows.size() == kResultLimit) {
                    out.more = true;
                    break;
                }
                out.rows.push_back({static_cast<std::uint32_t>(town), id});
            }
            out.more = out.more || found.more;
        }
    }

    const TownList& m_towns;
    const TownQuery& m_query;
    const std::string m_universal;
    const std::stop_token m_stop;
    std::vector<std::array<SearchCache, kTables>>& m_caches;
    std::vector<SourceRows> m_found;  // per task: town * kTables + table
    std::atomic<std::size_t> m_next{0};
    std::atomic<bool> m_stopped{false};
    std::mutex m_mutex;  // guards m_done and m_enough
    std::vector<bool> m_done;
    std::array<bool, kTables> m_enough{};
};

}  // namespace

TownSearch::TownSearch(unsigned threads)
    : m_threads(threads != 0 ? threads : usableProcessorCount()) {}

std::optional<TownResults> TownSearch::run(const TownList& towns, const TownQuery& query,
                                           std::stop_token stop) {
    // Runs share m_caches, so they take turns.
    const std::lock_guard lock(m_running);
    if (m_caches.size() < towns.size()) {
        m_caches.resize(towns.size());
    }
    TownRun run(towns, query, std::move(stop), m_caches);
    const std::size_t tasks = towns.size() * kTables;
    // The calling thread works too: with 8 threads, 3 towns make 6 tasks and so 5 helpers.
    const std::size_t helpers = std::min<std::size_t>(m_threads - 1, tasks > 0 ? tasks - 1 : 0);
    // Declared after run, so that on an exception too the threads are joined before the TownRun
    // they use is destroyed.
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        try {
            threads.emplace_back([&run] { run.work(); });
        } catch (const std::system_error&) {
            break;  // the threads that started, and this one, do the work
        }
    }
    run.work();
    threads.clear();  // joins
    return run.results();
}

}  // namespace qd
