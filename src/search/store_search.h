#pragma once

// One search over a table's record store, in store order or through the table's search-result
// cache, listing at most a limit of records (1000 at most). A search stopped at a yield can go on
// later, on another thread too, from where it stopped.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/scan_plan.h"
#include "search/search_cache.h"
#include "search/text_match.h"

namespace qd {

struct Table;

enum class SearchControl { Continue, Stop };

// Lets a long walk hand control to its caller (to run pending window events) at most once per
// interval, checking the clock only every few thousand records.
struct SearchYield {
    std::chrono::microseconds interval{5000};
    std::function<SearchControl()> callback;
};

enum class SearchStatus { Completed, Stopped };

struct SearchResults {
    std::vector<std::uint32_t> positions;  // record positions in listing order, at most 1000
    bool more = false;                     // a further record matched: the continuation row
    // Records the search tested; the byte scan passes over the others without counting them.
    std::size_t visited = 0;
    void clear() {
        positions.clear();
        more = false;
        visited = 0;
    }
};

// Where a search stopped: in the cached positions, or walking the store from an offset.
struct SearchProgress {
    enum class Phase { Cache, Walk, Ended };
    Phase phase = Phase::Walk;
    std::size_t cacheIndex = 0;  // the next cached position to visit
    std::size_t offset = 0;      // the next record the walk tests
    std::size_t scanFrom = 0;    // where the byte scan for the next candidate goes on
};

// A search that a yield may stop and a later run continue, on any one thread at a time. Its
// caller holds the table's read lock during a run; a table changed between runs makes the next
// run start over.
class TableSearch {
public:
    // `limit`: at most kResultLimit; only a search with that limit is remembered in the cache.
    TableSearch(const Table& table, SearchCache& cache, std::string pattern, SearchMode mode,
                std::size_t limit = kResultLimit);

    // Searches on from where the last run stopped; over a table that changed since, from the
    // start again. A completed search updates the cache; a stopped one leaves it untouched and
    // results() incomplete. The table is read only here, so that a caller may hold its guard
    // for exactly the run.
    SearchStatus run(const SearchYield* yield = nullptr);
    const SearchResults& results() const { return m_results; }
    SearchResults& results() { return m_results; }

private:
    void begin();

    const Table& m_table;
    SearchCache& m_cache;
    std::string m_pattern;
    SearchMode m_mode;
    std::size_t m_limit;
    bool m_begun = false;
    std::uint64_t m_revision = 0;  // the table's when the search began
    int m_slot = 0;
    std::vector<std::uint32_t> m_cached;  // a copy: the cache may change before the search ends
    ScanPlan m_plan;
    bool m_planned = false;
    SearchProgress m_progress;
    SearchResults m_results;
};

// Runs the search through the table's cache and, when it completes, updates the cache. A search
// that is stopped leaves the cache untouched and `out` incomplete.
SearchStatus searchTable(const Table& table, SearchCache& cache, std::string_view pattern,
                         SearchMode mode, SearchResults& out, const SearchYield* yield = nullptr);

}  // namespace qd
