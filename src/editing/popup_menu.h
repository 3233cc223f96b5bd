#pragma once

// What the grids' popup menu offers, decided afresh each time it opens, and the row it selects.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "editing/grid_rows.h"
#include "store/directory_header.h"
#include "store/saving.h"

namespace qd {

// The dial item's caption before the number is added (UTF-8).
inline constexpr std::string_view kDialItemCaption = "Набрать номер";

// The current cell of the active grid once the popup opens with the mouse over `underMouse`: a
// listed row there becomes current, and so does a value column (1..columnCount); otherwise the
// current row and column stay. The menu button and F9 reset the mouse position to the point 0,0,
// the caption row's locator cell, so that they select nothing new.
CellAddress popupCurrentCell(CellAddress current, CellAddress underMouse, int rowCount,
                             int firstDataRow, int columnCount);

// What the window knows when the popup opens; the current row is the one popupCurrentCell left.
struct PopupState {
    bool gridVisible = false;  // the active grid; a refill hides it
    int gridRowCount = 0;
    bool rowListed = false;   // the current row shows a record or is the continuation row
    std::string_view number;  // column 1 of the current row, Windows-1251
    bool directoryReadOnly = false;
    bool workingFolderReadOnly = false;
    bool clipboardHasText = false;
    bool restoreMarkSet = false;  // the loaded directory's header holds a restore mark
    std::size_t changeCount = 0;  // entries of both change lists together
    bool columnWidthsChanged = false;
    // Asked only when the dial item could be offered at all: probing the ports takes time.
    std::function<bool()> freeModemFound;
};

// The items whose state the popup decides; the others keep theirs.
struct PopupItems {
    bool dialEnabled = false;        // N3
    std::string dialCaption;         // N3, UTF-8
    bool addEnabled = false;         // N1 (AcAdd)
    bool deleteEnabled = false;      // N2 (AcDelete)
    bool copyRowEnabled = false;     // N4
    bool copyResultVisible = false;  // N9 (AcCopy)
    bool copyResultEnabled = false;
    bool pasteEnabled = false;         // N14 (AcPaste)
    bool restoreEnabled = false;       // N12
    bool newDirectoryEnabled = false;  // N15
    bool saveWidthsEnabled = false;    // N16 (AcSaveWide)
    bool optimiseEnabled = false;      // N17 (AcOptimize)
};

PopupItems popupItems(const PopupState& state);

// The dial item's caption (UTF-8) for a number cell: a number of exactly six characters is
// grouped as 12-34-56, any other is shown as it is.
std::string dialItemCaption(std::string_view number);

// True when the width of any grid column 1..column count of either table differs from the width
// the header stores for it.
bool columnWidthsDiffer(const DirectoryHeader& header, const ColumnWidths& residential,
                        const ColumnWidths& organisation);

}  // namespace qd
