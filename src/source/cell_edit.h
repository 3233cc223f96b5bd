#pragma once

// A value typed into a result grid's cell goes into the record that the row carries, through the
// table's record source, and the hints carried by the rows whose records lie behind it follow the
// record's change of length.

#include <string_view>

#include "editing/grid_rows.h"
#include "source/record_source.h"

namespace qd {

// Every row's identity after `change`: the hints behind the edited record follow it.
void followChange(GridRows& grid, const CellChange& change);

// Writes `text`, already shown in cell (column, row) of the grid, into the record that the row
// carries and lets the rows follow. False when the row names no record, the record has no place
// for the column or the text does not fit it (valueCapacity, which the editor keeps to): nothing
// changes and the grid keeps showing the text. True means the table changed, even when the value
// is the same, so the caller marks the directory as having unsaved changes.
bool writeEditedCell(RecordSource& source, GridRows& grid, int column, int row,
                     std::string_view text);

}  // namespace qd
