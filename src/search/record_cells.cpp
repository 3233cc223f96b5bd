/*
 * Cuts a record's text into grid cells at its column markers; the cells are views into the
 * caller's bytes and must not outlive them.
 */
#include "search/record_cells.h"

#include "store/format.h"

namespace qd {

std::string_view recordCell(std::string_view text, int column, int columnCount) {
    if (column < 1 || column > columnCount || column > format::kLastColumnMarker) {
        return {};
    }
    const std::size_t marker = text.find(static_cast<char>(column));
    if (marker == std::string_view::npos) {
        return {};
    }
    const bool last = column == columnCount;
    const char end = static_cast<char>(last ? format::kUnitSeparator : column + 1);
    // Searched from the start of the text, not from the marker, so the end can precede the cell;
    // the length check below then gives an empty cell.
    std::size_t stop = text.find(end);
    if (stop == std::string_view::npos) {
        if (!last) {
            return {};
        }
        // For bytes 1 A b 2 C d and two columns, column 2 runs from 4 to 6: "Cd".
        stop = text.size();
    }
    const std::size_t start = marker + 1;
    return stop > start ? text.substr(start, stop - start) : std::string_view{};
}

std::vector<std::string_view> recordCells(std::string_view text, int columnCount) {
    std::vector<std::string_view> cells;
    for (int column = 1; column <= columnCount; ++column) {
        cells.push_back(recordCell(text, column, columnCount));
    }
    return cells;
}

}  // namespace qd
