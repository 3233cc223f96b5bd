#pragma once

// Records made from clipboard text: TAB separates cells, a line becomes one new record.

#include <cstddef>
#include <optional>
#include <string_view>

namespace qd {

struct Table;

enum class LineEnds {
    CarriageReturn,  // the paste: only CR ends a line, LF is ignored
    Any,             // import: LF, CR LF and CR all end a line
};

// Adds one record per non-empty line under consecutive new record numbers and marks the table
// changed. Returns the number of records added, or nothing when the store is damaged
// (then nothing changes).
std::optional<std::size_t> pasteRecords(Table& table, std::string_view text, LineEnds lineEnds);

}  // namespace qd
