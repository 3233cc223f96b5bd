#include "search/store_search.h"

#include <algorithm>
#include <span>
#include <utility>

#include "search/byte_scan.h"
#include "search/scan_plan.h"
#include "search/search_cache.h"
#include "store/byte_order.h"
#include "store/directory.h"
#include "store/format.h"

namespace qd {
namespace {

using Clock = std::chrono::steady_clock;

// The clock is read only after this many records, never per record.
constexpr std::size_t kRecordsPerClockCheck = 1024;
// The byte scan stops this often to check the clock, about as often as a walk over records does.
constexpr std::size_t kScanWindow = 256 * 1024;

enum class Step { Go, Done, Stopped };

// One run of a search over the store: tests records from where the progress says and moves the
// progress on, so that a run stopped at a yield can be continued by the next.
class StoreWalk {
public:
    StoreWalk(std::span<const std::uint8_t> bytes, std::string_view pattern, SearchMode mode,
              std::size_t limit, SearchResults& out, SearchProgress& progress,
              const SearchYield* yield)
        : m_data(bytes.data()),
          m_length(bytes.size()),
          m_pattern(pattern),
          m_mode(mode),
          m_limit(limit),
          m_out(out),
          m_progress(progress),
          m_yield(yield != nullptr && yield->callback ? yield : nullptr),
          m_lastYield(Clock::now()) {}

    // Visits the cached positions; after a full list of 1000, the walk goes on behind the last.
    Step throughCache(std::span<const std::uint32_t> cached) {
        while (m_progress.cacheIndex < cached.size()) {
            const std::uint32_t position = cached[m_progress.cacheIndex++];
            const std::size_t offset = position - std::size_t{1};
            const std::size_t length = position == 0 ? 0 : recordLength(offset);
            if (length == 0) {
                return Step::Done;
            }
            m_progress.offset = offset + length;
            if (const Step step = visit(offset, length); step != Step::Go) {
                return step;
            }
        }
        if (cached.size() != kResultLimit) {
            return Step::Done;
        }
        m_progress.phase = SearchProgress::Phase::Walk;
        m_progress.scanFrom = m_progress.offset;
        return Step::Go;
    }

    Step walk(const ScanPlan& plan) {
        switch (plan.kind) {
            case ScanPlan::Kind::NoRecord:
                return Step::Done;
            case ScanPlan::Kind::Needle:
                return walkWithNeedle(plan);
            case ScanPlan::Kind::EveryRecord:
                break;
        }
        return walkEveryRecord();
    }

private:
    // Length of the record at a 0-based offset; 0 when no whole record lies there.
    std::size_t recordLength(std::size_t offset) const {
        if (offset >= m_length || m_length - offset < format::kRecordHeaderSize) {
            return 0;
        }
        const std::size_t length = readLe16(m_data + offset + format::kRecordNumberSize);
        return length < format::kRecordHeaderSize || length > m_length - offset ? 0 : length;
    }

    // Tests one record and lists it; Done once a record beyond the limit matched.
    Step test(std::size_t offset, std::size_t length) {
        const std::string_view text(
            reinterpret_cast<const char*>(m_data + offset + format::kRecordHeaderSize),
            length - format::kRecordHeaderSize);
        if (!MatchRecord(m_pattern, text, m_mode)) {
            return Step::Go;
        }
        if (m_out.positions.size() == m_limit) {
            m_out.more = true;
            return Step::Done;
        }
        m_out.positions.push_back(static_cast<std::uint32_t>(offset + 1));
        return Step::Go;
    }

    // The progress already points past the record, so that a stop here goes on behind it.
    Step visit(std::size_t offset, std::size_t length) {
        const Step step = test(offset, length);
        return step == Step::Go ? passed(1) : step;
    }

    // Counts records tested and, now and then, hands control to the caller.
    Step passed(std::size_t records) {
        m_out.visited += records;
        m_sinceClockCheck += records;
        if (m_sinceClockCheck < kRecordsPerClockCheck) {
            return Step::Go;
        }
        m_sinceClockCheck = 0;
        return pause();
    }

    // Hands control to the caller when the interval has passed.
    Step pause() {
        if (m_yield == nullptr || Clock::now() - m_lastYield < m_yield->interval) {
            return Step::Go;
        }
        const SearchControl control = m_yield->callback();
        m_lastYield = Clock::now();
        return control == SearchControl::Stop ? Step::Stopped : Step::Go;
    }

    Step walkEveryRecord() {
        std::size_t length = 0;
        while ((length = recordLength(m_progress.offset)) != 0) {
            const std::size_t offset = m_progress.offset;
            m_progress.offset += length;
            if (const Step step = visit(offset, length); step != Step::Go) {
                return step;
            }
        }
        return Step::Done;
    }

    // Only a record that holds a needle with its word around it can match: scan the whole store
    // for the next one, window by window, and test the record it lies in. Records are stepped
    // through only up to a needle, so a word that is absent costs the scan alone.
    Step walkWithNeedle(const ScanPlan& plan) {
        std::size_t& offset = m_progress.offset;
        std::size_t& scanFrom = m_progress.scanFrom;
        while (scanFrom < m_length) {
            const std::size_t windowEnd = std::min(m_length, scanFrom + kScanWindow);
            const std::size_t hit = findCandidate(plan, {m_data, m_length}, scanFrom, windowEnd);
            if (hit == windowEnd) {
                scanFrom = windowEnd;
                if (const Step step = pause(); step != Step::Go) {
                    return step;
                }
                continue;
            }
            std::size_t length = 0;
            while ((length = recordLength(offset)) != 0 && offset + length <= hit) {
                offset += length;
            }
            if (length == 0) {  // the end of the store, or a damaged record
                return Step::Done;
            }
            const std::size_t tested = offset;
            offset += length;
            scanFrom = offset;
            if (const Step step = visit(tested, length); step != Step::Go) {
                return step;
            }
        }
        return Step::Done;
    }

    const std::uint8_t* m_data;
    std::size_t m_length;
    std::string_view m_pattern;
    SearchMode m_mode;
    std::size_t m_limit;
    SearchResults& m_out;
    SearchProgress& m_progress;
    const SearchYield* m_yield;
    Clock::time_point m_lastYield;
    std::size_t m_sinceClockCheck = 0;
};

}  // namespace

TableSearch::TableSearch(const Table& table, SearchCache& cache, std::string pattern,
                         SearchMode mode, std::size_t limit)
    : m_table(table),
      m_cache(cache),
      m_pattern(std::move(pattern)),
      m_mode(mode),
      m_limit(std::min(limit, kResultLimit)) {}

void TableSearch::begin() {
    m_begun = true;
    m_revision = m_table.revision;
    m_results.clear();
    m_results.positions.reserve(m_limit);
    m_progress = {};
    m_planned = false;
    m_cached.clear();
    m_cache.follow(m_revision);
    m_slot = m_cache.lookup(m_pattern, m_mode);
    if (m_slot != 0) {
        const auto cached = m_cache.positions(m_slot);
        m_cached.assign(cached.begin(), cached.end());
        m_progress.phase = SearchProgress::Phase::Cache;
    }
}

SearchStatus TableSearch::run(const SearchYield* yield) {
    if (m_progress.phase == SearchProgress::Phase::Ended) {
        return SearchStatus::Completed;
    }
    if (!m_begun || m_table.revision != m_revision) {
        begin();  // where it stopped may no longer be a record
    }
    StoreWalk walk(m_table.store.bytes(), m_pattern, m_mode, m_limit, m_results, m_progress, yield);
    Step step = Step::Go;
    if (m_progress.phase == SearchProgress::Phase::Cache) {
        step = walk.throughCache(m_cached);
    }
    if (step == Step::Go && m_progress.phase == SearchProgress::Phase::Walk) {
        if (!m_planned) {
            m_plan = planScan(m_pattern, m_mode, m_table.store.bytes());
            m_planned = true;
        }
        step = walk.walk(m_plan);
    }
    if (step == Step::Stopped) {
        return SearchStatus::Stopped;
    }
    m_progress.phase = SearchProgress::Phase::Ended;
    // A shorter list than the limit the cache keeps would read as complete.
    if (m_limit == kResultLimit) {
        m_cache.remember(m_slot, m_pattern, m_results.positions);
    }
    return SearchStatus::Completed;
}

SearchStatus searchTable(const Table& table, SearchCache& cache, std::string_view pattern,
                         SearchMode mode, SearchResults& out, const SearchYield* yield) {
    TableSearch search(table, cache, std::string(pattern), mode);
    const SearchStatus status = search.run(yield);
    out = std::move(search.results());
    return status;
}

}  // namespace qd
