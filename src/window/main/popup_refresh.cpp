// The grids' popup menu, refreshed each time it opens: the row under the mouse becomes current
// and the items are offered as the state of the directory allows; its dial item.

#include <QAction>
#include <QMenu>

#include "editing/popup_menu.h"
#include "search/record_cells.h"
#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/platform/clipboard.h"
#include "window/platform/settings.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/results/result_table.h"
#include "window/services/dial_item.h"

namespace qd {

// Finds the item by object name anywhere below the window. Callers use the result without a null
// check, so the names they pass must exist.
QAction* MainWindow::menuItem(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void MainWindow::refreshPopupMenu() {
    const Directory* directory = m_session->directory();
    // Without a directory or services the items keep the states they had.
    if (directory == nullptr || m_services == nullptr) {
        return;
    }
    ResultTable& active = activeTable();
    StringGrid& grid = active.grid();
    const GridCell under = grid.cellAt(m_lastGridMousePos);
    const CellAddress current =
        popupCurrentCell({grid.col(), grid.row()}, {under.col, under.row}, grid.rowCount(),
                         active.firstDataRow(), directory->table(active.kind()).columnCount);
    // This has to come before the state is gathered: the number and rowListed are read from the
    // grid's current row, and would otherwise describe the row that was current before the click.
    grid.setCurrentCell(current.column, current.row);

    PopupState state;
    state.gridVisible = !grid.isHidden();
    state.gridRowCount = grid.rowCount();
    // A row without a record number still counts as listed when its first column holds the
    // continuation mark.
    state.rowListed = grid.record(grid.row()) != 0 || grid.cell(1, grid.row()) == kContinuationCell;
    state.number = grid.cell(1, grid.row());
    state.directoryReadOnly = m_session->readOnly();
    state.workingFolderReadOnly = m_session->workingFolderReadOnly();
    const std::string clipboardText = m_services->clipboard.text();
    state.clipboardHasText = !clipboardText.empty();
    state.restoreMarkSet = !directory->header.restoreMark().empty();
    state.changeCount = directory->changeCount();
    // The widths of both tables are compared, whichever tab is active.
    state.columnWidthsChanged =
        columnWidthsDiffer(directory->header, table(TableKind::Residential).storedColumnWidths(),
                           table(TableKind::Organisation).storedColumnWidths());
    // Passed as a function, so the modem ports are looked at only if popupItems asks for the
    // answer.
    state.freeModemFound = [this] {
        return freeModemPresent(modemPortSetting(m_services->settings), *modemPortOf(*m_services));
    };
    const PopupItems items = popupItems(state);

    QAction* dial = menuItem("N3");
    dial->setEnabled(items.dialEnabled);
    dial->setText(fromUtf8(items.dialCaption));
    menuItem("N1")->setEnabled(items.addEnabled);
    menuItem("N2")->setEnabled(items.deleteEnabled);
    menuItem("N4")->setEnabled(items.copyRowEnabled);
    // The one item that can be hidden as well as disabled.
    menuItem("N9")->setVisible(items.copyResultVisible);
    menuItem("N9")->setEnabled(items.copyResultEnabled);
    menuItem("N14")->setEnabled(items.pasteEnabled);
    menuItem("N12")->setEnabled(items.restoreEnabled);
    menuItem("N15")->setEnabled(items.newDirectoryEnabled);
    m_storeWidthsAction->setEnabled(items.saveWidthsEnabled);
    m_optimiseAction->setEnabled(items.optimiseEnabled);
}

// Dials the number of the current row through a free modem.
void MainWindow::dialCurrentNumber() {
    const StringGrid& grid = activeTable().grid();
    // Row 0 or below is never dialled. When the call comes from the popup menu, refreshPopupMenu
    // has already made the clicked row current, and its column 1 supplies the number.
    if (m_services == nullptr || grid.row() <= 0) {
        return;
    }
    dialNumber(grid.cell(1, grid.row()), modemPortSetting(m_services->settings),
               *modemPortOf(*m_services), m_services->boxes);
}

}  // namespace qd
