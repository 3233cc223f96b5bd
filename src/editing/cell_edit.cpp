/*
 * Carries a cell edit into the table, then corrects the record positions that the grid's rows
 * hold, so that later edits still find their records.
 */
#include "editing/cell_edit.h"

#include <cstdint>
#include <limits>

#include "editing/record_editing.h"
#include "store/directory.h"

namespace qd {

// With position 40 and shift 3, rows carrying 10, 40 and 90 end with 10, 40 and 93. Signed 64-bit
// arithmetic lets a negative result show up instead of wrapping.
void shiftRecords(GridRows& grid, std::size_t position, std::ptrdiff_t shift) {
    const auto after = static_cast<std::int64_t>(position);
    for (int row = 0; row < grid.rowCount(); ++row) {
        const std::int64_t record = grid.record(row);
        const std::int64_t moved = record + shift;
        // A position that would leave the store's positions cannot name a record; keep it.
        if (record > after && moved >= 1 && moved <= std::numeric_limits<std::uint32_t>::max()) {
            grid.setRecord(row, static_cast<std::uint32_t>(moved));
        }
    }
}

bool writeEditedCell(Table& table, GridRows& grid, int column, int row, std::string_view text) {
    const std::uint32_t record = grid.record(row);
    if (record == 0) {
        return false;
    }
    const ValueEdit edit = replaceColumnValue(table, record, column, text);
    if (!edit.applied) {
        return false;
    }
    // An edit that keeps the record's length moves nothing, so the pass over the rows is skipped.
    if (edit.shift != 0) {
        shiftRecords(grid, edit.position, edit.shift);
    }
    return true;
}

}  // namespace qd
