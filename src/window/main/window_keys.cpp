// The window's keys: its own shortcuts, wherever its focus is, and Enter moving on outside the
// result grids; the keyboard's ways to what the mouse does on a grid, and the Open command.

#include <QAction>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <algorithm>
#include <utility>

#include "search/contrast.h"
#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/main/search_controller.h"
#include "window/main/window_actions.h"
#include "window/platform/key_sequences.h"
#include "window/platform/object_names.h"
#include "window/platform/string_grid.h"
#include "window/results/result_table.h"

namespace qd {
namespace {

constexpr int kColumnWidthStep = 8;
constexpr int kNarrowestColumn = 8;

}  // namespace

// The window's own keys, wherever its focus is; a popup menu or a modal window has them first.
void MainWindow::buildWindowShortcuts() {
    const auto onKey = [this](std::string_view command, auto handler) {
        for (const QKeySequence& keys : keySequences(command)) {
            auto* shortcut = new QShortcut(keys, this);
            connect(shortcut, &QShortcut::activated, this, handler);
        }
    };
    onKey("ShowInformation", [this] { showInformation(); });
    onKey("OpenMenu", [this] { openMenuFromKeyboard(); });
    onKey("ToggleMode", [this] { m_search->toggleMode(); });
    onKey("ToggleRowColours", [this] {
        if (m_actions->rowColoursItem->isVisible()) {
            m_actions->rowColoursItem->setChecked(!m_actions->rowColoursItem->isChecked());
            toggleRowColours();
        }
    });
    for (const auto& [command, contrastKey] : {std::pair{"ResetContrast", ContrastKey::Reset},
                                               std::pair{"RaiseContrast", ContrastKey::Raise},
                                               std::pair{"LowerContrast", ContrastKey::Lower}}) {
        onKey(command, [this, contrastKey] {
            if (const auto level = contrastAfterKey(contrastKey, m_contrast, m_rowColours)) {
                applyContrast(*level);
            }
        });
    }
}

void MainWindow::connectKeyboardCommands() {
    connect(m_actions->contextMenu, &QAction::triggered, this, &MainWindow::openPopupAtCurrentCell);
    connect(m_actions->sortColumn, &QAction::triggered, this,
            [this] { activeTable().sortByColumn(activeTable().grid().col()); });
    connect(m_actions->pinRow, &QAction::triggered, this, [this] { pinOrUnpin(-1); });
    connect(m_actions->unpinRow, &QAction::triggered, this,
            [this] { pinOrUnpin(activeTable().firstDataRow() - 1); });  // the nearest the list
    connect(m_actions->carryCell, &QAction::triggered, this,
            [this] { activeTable().carryCurrentCell(); });
    connect(m_actions->clearSearch, &QAction::triggered, m_search, &SearchController::clearSearch);
    connect(m_actions->widenColumn, &QAction::triggered, this,
            [this] { resizeCurrentColumn(kColumnWidthStep); });
    connect(m_actions->narrowColumn, &QAction::triggered, this,
            [this] { resizeCurrentColumn(-kColumnWidthStep); });
    connect(m_actions->open, &QAction::triggered, this, &MainWindow::chooseFileToOpen);
}

// Wherever the focus is, the search line included: the popup's commands act on the grid's
// current cell, and the line's own edit commands all have their keys.
void MainWindow::openPopupAtCurrentCell() {
    StringGrid& grid = activeTable().grid();
    QPoint at = grid.mapToGlobal(QPoint(0, 0));
    m_lastGridMousePos = QPoint(0, 0);  // the caption row: the current cell stays
    if (grid.isVisible()) {
        const QRect cell = grid.cellRect(grid.col(), grid.row());
        m_lastGridMousePos = cell.center();
        at = grid.viewport()->mapToGlobal(cell.bottomLeft());
    }
    m_actions->popup->popup(at);
}

void MainWindow::pinOrUnpin(int pinnedRow) {
    activeTable().pinOrUnpinRow(pinnedRow);
    updateActionState();
}

void MainWindow::resizeCurrentColumn(int delta) {
    StringGrid& grid = activeTable().grid();
    grid.setColWidth(grid.col(), std::max(kNarrowestColumn, grid.colWidth(grid.col()) + delta));
    updateActionState();
}

// Not waited for: the chosen file goes the way of a dropped one.
void MainWindow::chooseFileToOpen() {
    auto* dialog =
        named(new QFileDialog(this, m_actions->open->text(),
                              QString::fromStdString(m_session->workingFolder().string()),
                              QStringLiteral("Справочники (*.qd)")),
              "OpenDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    connect(dialog, &QFileDialog::fileSelected, this, &MainWindow::droppedFile);
    dialog->open();
}

// Enter outside the result grids moves on as Tab does, with Shift back; the grid keeps it for
// its editor.
bool MainWindow::moveOnEnter(QObject* watched, const QKeyEvent& key) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) || widget == nullptr ||
        insideStringGrid(widget) || key.modifiers().testFlag(Qt::ControlModifier)) {
        return false;
    }
    focusNextPrevChild(!key.modifiers().testFlag(Qt::ShiftModifier));
    return true;
}

}  // namespace qd
