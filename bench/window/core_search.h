#pragma once

// The core's own answer to the searches the window benchmark types, to choose words from the
// town's data and to check what the window lists.

#include <QString>
#include <cstddef>

#include "search/store_search.h"

namespace qd {
struct Directory;
class StringGrid;
}  // namespace qd

namespace qd::bench {

enum class SearchInput { SearchLine, StreetEdit };

// The residential records that `text` typed into `input` finds, as a fill lists them.
SearchResults coreResults(const Directory& directory, SearchInput input, const QString& text);

// True when the grid lists exactly these results (hidden when there is none).
bool listsResults(const StringGrid& grid, const SearchResults& results);

// "1000+" when the continuation row follows the 1000 listed records.
QString listedText(const SearchResults& results);

struct CountedWord {
    QString word;
    std::size_t count = 0;
};

// A house number with a letter, taken from records spread over the residential store, whose
// universal search lists closest to `wanted` records.
CountedWord houseWordNear(const Directory& directory, std::size_t wanted);

}  // namespace qd::bench
