#pragma once

// The row the grids' popup menu selects as it opens, the number its dial item shows, and whether
// the column widths differ from the stored ones (which decides whether storing them is offered).

#include <cstddef>
#include <string>
#include <string_view>

#include "editing/grid_rows.h"
#include "store/directory_header.h"
#include "store/saving.h"

namespace qd {

// The current cell of the active grid once the popup opens with the mouse over `underMouse`: a
// listed row there becomes current, and so does a value column (1..columnCount); otherwise the
// current row and column stay. The menu button and F9 reset the mouse position to the point 0,0,
// the caption row's locator cell, so that they select nothing new.
CellAddress popupCurrentCell(CellAddress current, CellAddress underMouse, int rowCount,
                             int firstDataRow, int columnCount);

// The number (UTF-8) the dial item's caption shows for a number cell: a number of exactly six
// characters is grouped as 12-34-56, any other is shown as it is.
std::string dialItemNumber(std::string_view number);

// True when the width of any grid column 1..column count of either table differs from the width
// the header stores for it.
bool columnWidthsDiffer(const DirectoryHeader& header, const ColumnWidths& residential,
                        const ColumnWidths& organisation);

}  // namespace qd
