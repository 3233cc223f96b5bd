/*
 * Passes a cell's new text to the record source and, once applied, moves the hints in the grid's
 * rows along with the records.
 */
#include "source/cell_edit.h"

namespace qd {

void followChange(GridRows& grid, const CellChange& change) {
    // An edit that keeps the record's length moves no other record.
    if (!change.applied || change.shift == 0) {
        return;
    }
    for (int row = 0; row < grid.rowCount(); ++row) {
        if (const auto id = grid.record(row)) {
            grid.setRecord(row, qd::followChange(*id, change));
        }
    }
}

bool writeEditedCell(RecordSource& source, GridRows& grid, int column, int row,
                     std::string_view text) {
    const auto id = grid.record(row);
    if (!id) {
        return false;
    }
    const CellChange change = source.editCell(*id, column, text);
    if (!change.applied) {
        return false;
    }
    followChange(grid, change);
    return true;
}

}  // namespace qd
