// Which commands the window offers, gathered from the session and the active table whenever
// either changes; the grids' popup refresh, which also selects the row under the mouse, reads the
// clipboard and probes the modem; its dial item.

#include <QAction>
#include <QMenu>

#include "editing/popup_menu.h"
#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/main/window_actions.h"
#include "window/platform/clipboard.h"
#include "window/platform/settings.h"
#include "window/platform/string_grid.h"
#include "window/results/result_table.h"
#include "window/services/dial_item.h"

namespace qd {

// The number refers to the active grid's cell, which outlives the decision.
ActionInputs MainWindow::actionInputs() const {
    ActionInputs inputs;
    const Directory* directory = m_session->directory();
    if (directory == nullptr || m_services == nullptr) {
        return inputs;
    }
    inputs.loaded = true;
    inputs.busy = m_session->busy();
    if (inputs.busy) {
        return inputs;  // the directory may be changing on the work's thread
    }
    inputs.directoryReadOnly = m_session->readOnly();
    inputs.shownFromServer = !m_session->serverTown().empty();
    inputs.workingFolderReadOnly = m_session->workingFolderReadOnly();
    inputs.unsavedChanges = m_session->hasUnsavedChanges();
    const StringGrid& grid = activeTable().grid();
    inputs.gridVisible = !grid.isHidden();
    inputs.gridRowCount = grid.rowCount();
    inputs.pinnedRows = activeTable().firstDataRow() - 1;
    inputs.currentRecord = grid.record(grid.row()).has_value();
    inputs.number = grid.model().cell(1, grid.row());
    inputs.restoreMarkSet = !directory->header.restoreMark().empty();
    inputs.changeCount = directory->changeCount();
    inputs.columnWidthsChanged =
        columnWidthsDiffer(directory->header, table(TableKind::Residential).storedColumnWidths(),
                           table(TableKind::Organisation).storedColumnWidths());
    return inputs;
}

void MainWindow::updateActionState() {
    m_actions->apply(actionStates(actionInputs()));
}

void MainWindow::refreshPopupMenu() {
    const Directory* directory = m_session->directory();
    if (directory == nullptr || m_services == nullptr) {
        return;
    }
    ResultTable& active = activeTable();
    StringGrid& grid = active.grid();
    const GridCell under = grid.cellAt(m_lastGridMousePos);
    const CellAddress current =
        popupCurrentCell({grid.col(), grid.row()}, {under.col, under.row}, grid.rowCount(),
                         active.firstDataRow(), directory->table(active.kind()).columnCount);
    grid.setCurrentCell(current.column, current.row);

    ActionInputs inputs = actionInputs();
    inputs.clipboardHasText = m_services->clipboard.hasText();
    inputs.freeModemFound = [this] {
        return freeModemPresent(modemPortSetting(m_services->settings), *modemPortOf(*m_services));
    };
    m_actions->apply(actionStates(inputs));
}

// Dials the number of the current row through a free modem.
void MainWindow::dialCurrentNumber() {
    const StringGrid& grid = activeTable().grid();
    if (m_services == nullptr || grid.row() <= 0) {
        return;
    }
    dialNumber(grid.cell(1, grid.row()), modemPortSetting(m_services->settings),
               *modemPortOf(*m_services), m_services->boxes);
}

}  // namespace qd
