#pragma once

// Which of the window's commands are offered, decided in one place from what the window holds.
// The window gathers these facts afresh whenever one of them changes and applies the result to
// every action, tool button and popup item; the popup adds what it alone reads as it opens (the
// clipboard, the modem).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

struct ActionInputs {
    bool loaded = false;
    bool busy = false;  // long work runs: no other command until it ends
    bool directoryReadOnly = false;
    bool shownFromServer = false;  // copied from a directory server: there is no file to write
    bool workingFolderReadOnly = false;
    bool unsavedChanges = false;
    // The active grid: a refill hides it until its rows are listed.
    bool gridVisible = false;
    int gridRowCount = 0;
    int pinnedRows = 0;           // rows pinned between the caption row and the listed rows
    bool currentRecord = false;   // the current row shows a record (not the continuation row)
    std::string_view number;      // column 1 of the current row, Windows-1251
    bool restoreMarkSet = false;  // the loaded directory's header holds a restore mark
    std::size_t changeCount = 0;  // entries of both change lists together
    bool columnWidthsChanged = false;
    // Read only as the popup opens; unknown, they withdraw nothing.
    std::optional<bool> clipboardHasText;
    // Asked only when the dial item could be offered at all: probing the ports takes time.
    std::function<bool()> freeModemFound;
};

// Popup item names in the comments; each linked item shows its action's state.
struct ActionStates {
    bool save = false;               // AcSave, N5
    bool add = false;                // AcAdd, N1
    bool remove = false;             // AcDelete, N2
    bool copyRow = false;            // N4
    bool copyResultVisible = false;  // N9 (AcCopy)
    bool copyResult = false;
    bool paste = false;            // AcPaste, N14
    bool restore = false;          // N12
    bool newDirectory = false;     // N15
    bool storeWidths = false;      // AcSaveWide, N16
    bool optimise = false;         // AcOptimize, N17
    bool towns = false;            // AcTowns, N18
    bool chooseDirectory = false;  // the directory chooser
    bool dial = false;             // N3
    // N3, UTF-8: the number its caption shows; none while nothing is loaded or work runs.
    std::optional<std::string> dialNumber;
    bool noFreeModem = false;  // N3 is greyed because the modem was asked and none answered
    // Keyboard commands for what the mouse does on a grid, and opening a file.
    bool open = false;          // AcOpen
    bool contextMenu = false;   // AcContextMenu
    bool sortColumn = false;    // AcSortColumn, N19
    bool pinRow = false;        // AcPinRow
    bool unpinRow = false;      // AcUnpinRow
    bool carryCell = false;     // AcCarryCell
    bool clearSearch = false;   // AcClearSearch
    bool resizeColumn = false;  // AcWidenColumn, AcNarrowColumn
};

ActionStates actionStates(const ActionInputs& inputs);

}  // namespace qd
