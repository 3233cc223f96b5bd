// The grids' popup menu, refreshed each time it opens: the row under the mouse becomes current
// and the items are offered as the state of the directory allows.

#include <QAction>
#include <QMenu>

#include "app/main_window.h"
#include "dialing/ui/dial_item.h"
#include "editing/popup_menu.h"
#include "platform/clipboard.h"
#include "platform/settings.h"
#include "platform/string_grid.h"
#include "platform/text_conversion.h"

namespace qd {

// Looks the action up by object name. The names passed by PopupMenu1Popup must match those of the
// window's actions, since it uses the result directly.
QAction* TForm1::menuItem(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TForm1::PopupMenu1Popup() {
    if (!m_directory || m_services == nullptr) {
        return;
    }
    const TableKind table = activeTable();
    StringGrid* g = grid(table);
    const int first = m_firstDataRow[static_cast<std::size_t>(table)];
    const GridCell under = g->cellAt(m_lastGridMousePos);
    const CellAddress current =
        popupCurrentCell({g->col(), g->row()}, {under.col, under.row}, g->rowCount(), first,
                         m_directory->table(table).columnCount);
    // The current cell is set before the state is gathered: the locator and number below are read
    // from the current row, so the items apply to the row just chosen.
    g->setCurrentCell(current.column, current.row);

    PopupState state;
    state.gridVisible = !g->isHidden();
    state.gridRowCount = g->rowCount();
    // Reads back what listRecord wrote: the locator in column 0. It is empty on the blank row that
    // startPass leaves.
    state.locator = g->cell(0, g->row());
    state.number = g->cell(1, g->row());
    state.directoryReadOnly = m_directoryReadOnly;
    state.workingFolderReadOnly = m_workingFolderReadOnly;
    const std::string clipboardText = m_services->clipboard.text();
    state.clipboardHasText = !clipboardText.empty();
    state.restoreMarkSet = !m_directory->header.restoreMark().empty();
    state.changeCount = m_directory->changeCount();
    state.columnWidthsChanged =
        columnWidthsDiffer(m_directory->header, gridWidths(m_homeTB), gridWidths(m_orgTb));
    // Handed over as a function, not a result, so the modem check runs only if popupItems calls
    // it.
    state.freeModemFound = [this] {
        return freeModemPresent(modemPortSetting(m_services->settings));
    };
    const PopupItems items = popupItems(state);

    QAction* dial = menuItem("N3");
    dial->setEnabled(items.dialEnabled);
    dial->setText(fromUtf8(items.dialCaption));
    menuItem("N1")->setEnabled(items.addEnabled);
    menuItem("N2")->setEnabled(items.deleteEnabled);
    menuItem("N4")->setEnabled(items.copyRowEnabled);
    menuItem("N9")->setVisible(items.copyResultVisible);
    menuItem("N9")->setEnabled(items.copyResultEnabled);
    menuItem("N14")->setEnabled(items.pasteEnabled);
    menuItem("N12")->setEnabled(items.restoreEnabled);
    menuItem("N15")->setEnabled(items.newDirectoryEnabled);
    m_acSaveWide->setEnabled(items.saveWidthsEnabled);
    m_acOptimize->setEnabled(items.optimiseEnabled);
}

// Dials the number of the current row through a free modem.
void TForm1::N3Click() {
    // Row 0 holds the captions, so only rows below it can be dialled. The number is the text shown
    // in column 1.
    const StringGrid* g = grid(activeTable());
    if (m_services == nullptr || g->row() <= 0) {
        return;
    }
    dialNumber(g->cell(1, g->row()), modemPortSetting(m_services->settings), m_services->boxes);
}

// Column 0 is left out, so column 1 goes to slot 0. Slots without a column stay zero: a grid of 6
// columns, counting column 0, fills slots 0 to 4. The bound of 8 limits the writes to slots 0 to
// 7, however many columns the grid has.
ColumnWidths TForm1::gridWidths(const StringGrid* g) {
    ColumnWidths widths{};
    for (int column = 1; column < g->colCount() && column <= 8; ++column) {
        widths[static_cast<std::size_t>(column - 1)] = g->colWidth(column);
    }
    return widths;
}

}  // namespace qd
