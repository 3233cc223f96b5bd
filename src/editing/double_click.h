#pragma once

// A double-click on a result grid. With Shift it pins a copy of the current row above the listed
// rows, or unpins the pinned row under the mouse; pinned rows are display-only and carry no
// record. Without Shift it hands the cell's text to the search input.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "editing/grid_rows.h"
#include "store/directory.h"

namespace qd {

struct PinnedLayout {
    int firstDataRow = 1;
    int currentRow = 1;  // the row of the record that was current before
};

// Pins the current row, or unpins the row under the mouse when that is a pinned row
// (`rowUnderMouse` is -1 outside the cells). Moves the rows of `grid` (columns 1..columnCount)
// with the records they carry and sets its row count; the caller then makes the returned first data
// row the grid's count of fixed rows and the returned row current, keeping the current column.
PinnedLayout pinOrUnpin(GridRows& grid, int columnCount, int firstDataRow, int currentRow,
                        int rowUnderMouse);

// Universal search: the search line with the cell's text added as a further word (both texts in
// the same encoding).
std::string searchLineWithCell(std::string_view line, std::string_view cell);

// Detailed search: the field whose detail-search edit receives the text of a cell in grid column
// `column`; nothing when that field has no visible edit.
std::optional<std::size_t> detailFieldOfColumn(const FieldTables& fields, int column);

}  // namespace qd
