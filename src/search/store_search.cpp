#include "search/store_search.h"

#include <algorithm>
#include <span>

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
constexpr std::size_t kRecordsPerClockCheck = 4096;
// The byte scan stops this often to check the clock, about as often as a walk over records does.
constexpr std::size_t kScanWindow = 256 * 1024;

class StoreSearch {
public:
    StoreSearch(const RecordStore& store, std::string_view pattern, SearchMode mode,
                SearchResults& out, const SearchYield* yield)
        : m_store(store),
          m_data(store.bytes().data()),
          m_length(store.bytes().size()),
          m_pattern(pattern),
          m_mode(mode),
          m_out(out),
          m_yield(yield != nullptr && yield->callback ? yield : nullptr),
          m_lastYield(Clock::now()) {}

    // Visits the cached positions; after a full list of 1000, the store behind the last of them.
    SearchStatus throughCache(std::span<const std::uint32_t> cached) {
        std::size_t end = 0;
        for (const std::uint32_t position : cached) {
            const std::size_t offset = position - std::size_t{1};
            const std::size_t length = position == 0 ? 0 : recordLength(offset);
            if (length == 0) {
                return SearchStatus::Completed;
            }
            if (const Step step = visit(offset, length); step != Step::Go) {
                return statusOf(step);
            }
            end = offset + length;
        }
        return cached.size() == kResultLimit ? walkFrom(end) : SearchStatus::Completed;
    }

    SearchStatus walkFrom(std::size_t offset) {
        const ScanPlan plan = planScan(m_pattern, m_mode, m_store.bytes());
        switch (plan.kind) {
            case ScanPlan::Kind::NoRecord:
                return SearchStatus::Completed;
            case ScanPlan::Kind::Needle:
                return statusOf(walkWithNeedle(offset, plan));
            case ScanPlan::Kind::EveryRecord:
                break;
        }
        return statusOf(walkEveryRecord(offset));
    }

private:
    enum class Step { Go, Done, Stopped, Restart };

    static SearchStatus statusOf(Step step) {
        switch (step) {
            case Step::Stopped:
                return SearchStatus::Stopped;
            case Step::Restart:
                return SearchStatus::Restart;
            default:
                return SearchStatus::Completed;
        }
    }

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
        if (m_out.positions.size() == kResultLimit) {
            m_out.more = true;
            return Step::Done;
        }
        m_out.positions.push_back(static_cast<std::uint32_t>(offset + 1));
        return Step::Go;
    }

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
        if (control == SearchControl::Stop) {
            return Step::Stopped;
        }
        // Whatever ran meanwhile may have changed the store; the offsets held no longer fit.
        if (control == SearchControl::Restart || m_store.bytes().data() != m_data ||
            m_store.bytes().size() != m_length) {
            return Step::Restart;
        }
        return Step::Go;
    }

    Step walkEveryRecord(std::size_t offset) {
        for (std::size_t length = 0; (length = recordLength(offset)) != 0; offset += length) {
            if (const Step step = visit(offset, length); step != Step::Go) {
                return step;
            }
        }
        return Step::Done;
    }

    // The next needle byte in [from, to) whose word is around it; `to` when there is none.
    std::size_t findCandidate(std::size_t from, std::size_t to, const ScanPlan& plan) const {
        const std::span<const std::uint8_t> bytes(m_data, m_length);
        const std::span<const ByteProbe> probes(plan.probes.data(), plan.probeCount);
        auto next = [&](std::size_t at) {
            return probes.size() == 1 ? findByte(bytes, at, to, probes[0].test)
                                      : findProbes(bytes, at, to, probes);
        };
        std::size_t hit = next(from);
        while (hit != to && !plan.neighboursAgree(bytes, hit)) {
            hit = next(hit + 1);
        }
        return hit;
    }

    // Only a record that holds a needle with its word around it can match: scan the whole store
    // for the next one, window by window, and test the record it lies in. Records are stepped
    // through only up to a needle, so a word that is absent costs the scan alone.
    Step walkWithNeedle(std::size_t offset, const ScanPlan& plan) {
        std::size_t scanFrom = offset;
        while (scanFrom < m_length) {
            const std::size_t windowEnd = std::min(m_length, scanFrom + kScanWindow);
            const std::size_t hit = findCandidate(scanFrom, windowEnd, plan);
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
            if (const Step step = visit(offset, length); step != Step::Go) {
                return step;
            }
            offset += length;
            scanFrom = offset;
        }
        return Step::Done;
    }

    const RecordStore& m_store;
    const std::uint8_t* m_data;
    std::size_t m_length;
    std::string_view m_pattern;
    SearchMode m_mode;
    SearchResults& m_out;
    const SearchYield* m_yield;
    Clock::time_point m_lastYield;
    std::size_t m_sinceClockCheck = 0;
};

}  // namespace

SearchStatus searchTable(const Table& table, SearchCache& cache, std::string_view pattern,
                         SearchMode mode, SearchResults& out, const SearchYield* yield) {
    out.clear();
    out.positions.reserve(kResultLimit);
    const std::uint64_t revision = table.revision;
    cache.follow(revision);
    const int slot = cache.lookup(pattern, mode);
    StoreSearch search(table.store, pattern, mode, out, yield);
    SearchStatus status = SearchStatus::Completed;
    if (slot == 0) {
        status = search.walkFrom(0);
    } else {
        // A copy: what runs during a yield may rewrite the cache.
        const auto cached = cache.positions(slot);
        const std::vector<std::uint32_t> positions(cached.begin(), cached.end());
        status = search.throughCache(positions);
    }
    // A table changed during a yield leaves results that no later search may build on.
    if (status == SearchStatus::Completed && table.revision == revision) {
        cache.remember(slot, pattern, out.positions);
    }
    return status;
}

}  // namespace qd
