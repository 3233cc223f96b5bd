#pragma once

// A value typed into a result grid's cell goes into the record that the row carries, and the
// positions carried by the rows whose records lie behind it follow the record's change of length.

#include <cstddef>
#include <string_view>

#include "editing/grid_rows.h"

namespace qd {

struct Table;

// Adds `shift` to every record position of `grid` greater than `position`. Rows without a record
// keep none.
void shiftRecords(GridRows& grid, std::size_t position, std::ptrdiff_t shift);

// Writes `text`, already shown in cell (column, row) of `table`'s grid, into the record that the
// row carries and moves the positions behind it. False when the row names no record, the
// record has no place for the column or the text does not fit it (valueCapacity, which the
// editor keeps to): nothing changes and the grid keeps showing the text.
// True means the table changed, even when the value is the same, so the caller marks the
// directory as having unsaved changes.
bool writeEditedCell(Table& table, GridRows& grid, int column, int row, std::string_view text);

}  // namespace qd
