#pragma once

// One search over a table's record store, in store order or through the table's search-result
// cache, listing at most 1000 records.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "search/text_match.h"

namespace qd {

struct Table;

enum class SearchControl { Continue, Stop, Restart };

// Lets a long walk hand control to its caller (to run pending window events) at most once per
// interval, checking the clock only every few thousand records.
struct SearchYield {
    std::chrono::microseconds interval{5000};
    std::function<SearchControl()> callback;
};

enum class SearchStatus { Completed, Stopped, Restart };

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

class SearchCache;

// Runs the search through the table's cache and, when it completes, updates the cache. A search
// that is stopped or told to start over leaves the cache untouched and `out` incomplete.
SearchStatus searchTable(const Table& table, SearchCache& cache, std::string_view pattern,
                         SearchMode mode, SearchResults& out, const SearchYield* yield = nullptr);

}  // namespace qd
