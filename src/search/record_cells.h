#pragma once

// How a record appears in a result grid: the cell texts of its columns.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// Every cell of the row that follows the 1000th listed record when more records match.
inline constexpr std::string_view kContinuationCell = ". . . . .";

// The text of grid column `column` (1..columnCount): the bytes after the first marker `column`
// up to the first marker `column` + 1, or up to the first unit separator (else the end of the
// text) for the last column. Empty when the marker or the next one is missing, rather than the
// rest of the record with its markers, and when the end lies before the start.
std::string_view recordCell(std::string_view recordText, int column, int columnCount);

// The texts of columns 1..columnCount, Windows-1251 bytes as stored.
std::vector<std::string_view> recordCells(std::string_view recordText, int columnCount);

}  // namespace qd
