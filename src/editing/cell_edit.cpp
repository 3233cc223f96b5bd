#include "editing/cell_edit.h"

#include <cstdint>

#include "editing/record_editing.h"
#include "store/decimal.h"
#include "store/directory.h"

namespace qd {

namespace {

constexpr int kLocatorColumn = 0;

}  // namespace

void shiftLocators(GridRows& grid, std::size_t position, std::ptrdiff_t shift) {
    const auto after = static_cast<std::int64_t>(position);
    for (int row = 0; row < grid.rowCount(); ++row) {
        const std::int64_t locator = decimalOrMinusOne(grid.cell(kLocatorColumn, row));
        const std::int64_t moved = locator + shift;
        // A locator that would leave the store's positions cannot name a record; keep it.
        if (locator > after && moved >= 1) {
            grid.setCell(kLocatorColumn, row, zeroPadded7(static_cast<std::uint64_t>(moved)));
        }
    }
}

bool writeEditedCell(Table& table, GridRows& grid, int column, int row, std::string_view text) {
    const std::int64_t locator = decimalOrMinusOne(grid.cell(kLocatorColumn, row));
    if (locator < 1) {
        return false;
    }
    const ValueEdit edit =
        replaceColumnValue(table, static_cast<std::size_t>(locator), column, text);
    if (!edit.applied) {
        return false;
    }
    if (edit.shift != 0) {
        shiftLocators(grid, edit.position, edit.shift);
    }
    return true;
}

}  // namespace qd
