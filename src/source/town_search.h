#pragma once

// One search over many towns at once: the same matching as a single town's search, for both
// tables, split across threads by town. Results keep the order of the towns as given, then store
// order, at most 1000 rows per table and a flag when more matched.
//
// Thread safety: a run only reads the towns' directories. Whoever changes a town's directory
// (an edit in the window, a reload) must first stop the run that reads it and wait until run()
// has returned; the next run then finds the change. The caches are the search's own; run() keeps
// one run at a time, so a new run waits for the stopped one to return.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "search/text_match.h"
#include "search/town_columns.h"
#include "store/directory.h"
#include "store/record_id.h"

namespace qd {

// What was typed. Universal: the search line, the same for every town and both tables.
// Detailed: each table's detail-search edit texts; the pattern is built per town, from its own
// field tables and number length, for the fields that `detailFields` gives terms.
struct TownQuery {
    SearchMode mode = SearchMode::Universal;
    std::array<bool, 2> tables{true, true};  // which tables to search, indexed by TableKind
    std::string line;                        // Windows-1251
    std::array<DetailTexts, 2> details;      // indexed by TableKind
    DetailFields detailFields = DetailFields::VisibleEdits;
};

struct TownRow {
    std::uint32_t town;  // index into the towns given to run()
    RecordId id;         // the record in that town's table
};

struct TownTableResults {
    std::vector<TownRow> rows;  // at most 1000, town by town, in store order within a town
    bool more = false;          // a further record matched: the continuation row
};

struct TownResults {
    std::array<TownTableResults, 2> tables;  // indexed by TableKind

    const TownTableResults& table(TableKind kind) const {
        return tables[static_cast<std::size_t>(kind)];
    }
};

class TownSearch {
public:
    // `threads` 0: one per processor this process may use.
    explicit TownSearch(unsigned threads = 0);

    // Searches every town for the query; nothing when `stop` was requested before the end.
    // Each town keeps a search-result cache per table between runs, by its index in `towns`; a
    // cache follows its table's revision, so a changed or replaced town never reuses results.
    std::optional<TownResults> run(const TownList& towns, const TownQuery& query,
                                   std::stop_token stop = {});

    unsigned threads() const { return m_threads; }

private:
    unsigned m_threads;
    std::mutex m_running;
    std::vector<std::array<SearchCache, 2>> m_caches;  // per town, per table
};

}  // namespace qd
