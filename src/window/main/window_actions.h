#pragma once

// The main window's actions and the grids' popup menu, each held by name. Which of them are
// offered is decided in one place (actionStates) and applied here to the actions and the popup
// items alike, so that a shortcut, a tool button and a popup item never disagree.

#include <QString>
#include <QStyle>
#include <string_view>

#include "editing/action_state.h"

class QAction;
class QMenu;
class QWidget;

namespace qd {

class WindowActions {
public:
    // The actions answer their shortcuts anywhere in `window`.
    explicit WindowActions(QWidget& window);

    void apply(const ActionStates& states);
    // The editing commands of a directory that may not be written say why in their hints;
    // `reason` is empty for one that may.
    void showReadOnlyHints(std::string_view reason);

    QAction* save = nullptr;         // AcSave
    QAction* add = nullptr;          // AcAdd
    QAction* remove = nullptr;       // AcDelete
    QAction* copyResults = nullptr;  // AcCopy
    QAction* paste = nullptr;        // AcPaste
    QAction* storeWidths = nullptr;  // AcSaveWide
    QAction* optimise = nullptr;     // AcOptimize
    QAction* help = nullptr;         // AcHelp
    QAction* exit = nullptr;         // AcExit
    QAction* towns = nullptr;        // AcTowns
    QAction* open = nullptr;         // AcOpen
    // The keyboard's ways to what the mouse does on the active grid.
    QAction* contextMenu = nullptr;   // AcContextMenu: the popup at the current cell
    QAction* sortColumn = nullptr;    // AcSortColumn
    QAction* pinRow = nullptr;        // AcPinRow
    QAction* unpinRow = nullptr;      // AcUnpinRow
    QAction* carryCell = nullptr;     // AcCarryCell
    QAction* clearSearch = nullptr;   // AcClearSearch
    QAction* widenColumn = nullptr;   // AcWidenColumn
    QAction* narrowColumn = nullptr;  // AcNarrowColumn

    QMenu* popup = nullptr;                  // PopupMenu1
    QAction* dialItem = nullptr;             // N3
    QAction* copyRowItem = nullptr;          // N4
    QAction* copyResultItem = nullptr;       // N9
    QAction* newDirectoryItem = nullptr;     // N15
    QAction* restoreItem = nullptr;          // N12
    QAction* rowColoursSeparator = nullptr;  // N10
    QAction* rowColoursItem = nullptr;       // N11

private:
    void buildActions();
    void buildKeyboardActions();
    QAction* buildAction(const char* name, const char* caption, const char* hint,
                         QStyle::StandardPixmap icon);
    QAction* buildCommand(const char* name, const char* caption, const char* hint);
    void buildPopupMenu();

    QWidget& m_window;
};

}  // namespace qd
