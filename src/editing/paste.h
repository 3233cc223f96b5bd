#pragma once

// Records made from clipboard text: TAB separates cells, a line becomes one new record.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

struct Table;

enum class LineEnds {
    CarriageReturn,  // the paste: only CR ends a line, LF is ignored
    Any,             // import: LF, CR LF and CR all end a line
};

// A line whose record would be longer than a record may be: it is refused whole, never cut.
struct RefusedLine {
    std::size_t line = 0;    // from 1
    std::size_t length = 0;  // of its text with the column markers of its cells
};

struct PasteResult {
    std::size_t added = 0;
    std::vector<RefusedLine> refused;
};

// Receives each record text a paste makes, in line order; false stops the paste.
using RecordTaker = std::function<bool(std::string_view record)>;

// The record texts that pasting `text` into a table of `columnCount` columns makes, one per
// non-empty line, without touching a table; lines too long for a record are listed in `refused`.
void pastedRecords(std::string_view text, int columnCount, LineEnds lineEnds,
                   std::vector<RefusedLine>& refused, const RecordTaker& take);

// Adds one record per non-empty line under consecutive new record numbers and marks the table
// changed; lines too long for a record (format::kMaxEditedText) add nothing and are listed.
// Nothing when the store is damaged (then nothing changes).
std::optional<PasteResult> pasteRecords(Table& table, std::string_view text, LineEnds lineEnds);

}  // namespace qd
