#pragma once

// Ordering the listed rows of a result grid by one column. Each row with a record behind it gets
// a key: its cell text with a leading number widened to seven digits, a filler of the last
// Russian letter, and the row's record position, which makes every key unique and keeps rows with
// equal cells in store order. The comparison of keys is the locale's, supplied by the caller.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// The cell text with its leading run of 1 to 7 digits zero-padded to 7 digits, so that numbers
// sort by value. A longer run is kept whole: cutting it would change the number.
std::string paddedCellText(std::string_view cell);

// Padded cell text, three bytes 0xFF (я), the unit separator, the position as 7 digits.
std::string sortKey(std::string_view cell, std::uint32_t position);

// True when key `a` sorts before key `b`.
using SortKeyLess = std::function<bool(std::string_view a, std::string_view b)>;

// A listed row, from the first data row on: the position of its record (0 for none) and its text
// in the sorted column.
struct SortRow {
    std::uint32_t record = 0;
    std::string_view cell;
};

// The record positions of the rows in sorted order; row first + i is to be written from the
// i-th of them. Rows without a record (the continuation row, the empty row of a search without
// result) get no key and keep their place after the sorted
// rows. Empty when fewer than two rows are listed: there is nothing to sort.
std::vector<std::uint32_t> sortedPositions(std::span<const SortRow> rows, const SortKeyLess& less);

}  // namespace qd
