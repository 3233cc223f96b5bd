/*
 * Pure rules for the popup menu: they change none of their arguments, so applying a result is left
 * to the caller. Both tables' widths go through one column loop, which stops at the first
 * difference.
 */
#include "editing/popup_menu.h"

#include "store/cp1251.h"
#include "store/field_tables.h"

namespace qd {

namespace {

constexpr std::size_t kGroupedNumberLength = 6;

bool widthsDiffer(const DirectoryHeader& header, TableKind table, const ColumnWidths& shown) {
    const int count = header.columnCount(table);
    for (int column = 1; column <= count; ++column) {
        // Grid columns count from 1 and `shown` from 0: column 1 is compared with shown[0].
        if (header.columnWidth(table, column) != shown[static_cast<std::size_t>(column - 1)]) {
            return true;
        }
    }
    return false;
}

}  // namespace

CellAddress popupCurrentCell(CellAddress current, CellAddress underMouse, int rowCount,
                             int firstDataRow, int columnCount) {
    CellAddress result = current;
    // Row and column are judged apart, so a listed row can become current while the column stays.
    if (underMouse.row >= firstDataRow && underMouse.row < rowCount) {
        result.row = underMouse.row;
    }
    if (underMouse.column >= 1 && underMouse.column <= columnCount) {
        result.column = underMouse.column;
    }
    return result;
}

std::string dialItemNumber(std::string_view number) {
    std::string shown(number);
    if (shown.size() == kGroupedNumberLength) {
        // The later dash goes in first, so index 2 is still unshifted: 123456, 1234-56, 12-34-56.
        shown.insert(4, 1, '-');
        shown.insert(2, 1, '-');
    }
    return cp1251ToUtf8(shown);
}

bool columnWidthsDiffer(const DirectoryHeader& header, const ColumnWidths& residential,
                        const ColumnWidths& organisation) {
    return widthsDiffer(header, TableKind::Residential, residential) ||
           widthsDiffer(header, TableKind::Organisation, organisation);
}

}  // namespace qd
