// The controls' events, led to the result tables, the directory session and the window's own
// handlers.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <utility>

#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/main/search_controller.h"
#include "window/main/window_actions.h"
#include "window/platform/page_tabs.h"
#include "window/platform/string_grid.h"
#include "window/results/result_table.h"

namespace qd {

// Creates the directory session, the search controller and the two result tables, then joins them
// with the controls by signals, grid handlers and one event filter. The controller comes before
// the tables, which search with its inputs, and gets them back through setTables; connectHandlers
// relies on all of these. Signals carry data changes and menu commands, while eventFilter catches
// what the controls have no suitable signal for: keys, double clicks, hovering and loss of focus.
// Commands on records look up the active table when they run.
void MainWindow::buildResultTables() {
    m_session = new DirectorySession(this);
    m_search = new SearchController({m_pages,
                                     m_searchLine,
                                     m_searchStrip,
                                     m_toUniversalPanel,
                                     m_toDetailedPanel,
                                     {m_residentialSearchPanel, m_organisationSearchPanel},
                                     m_counterLabel},
                                    *m_session, this);
    for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
        // The enum value is the index here, in SearchController::table and in the tab order, so
        // Residential has to stay 0.
        const auto k = static_cast<std::size_t>(kind);
        StringGrid* grid = kind == TableKind::Residential ? m_residentialGrid : m_organisationGrid;
        m_tables[k] = new ResultTable(kind, *grid, m_detailLabels[k], m_detailEdits[k], *m_session,
                                      m_search->inputs(), this);
    }
    // Only now can a fill be followed up: setTables copies the pointers and connects each table's
    // filled signal.
    m_search->setTables(m_tables);
}

// Meant to run once, after the controls, actions and tables are built: a second run would connect
// the lambdas again and carry out each command twice.
void MainWindow::connectHandlers() {
    for (ResultTable* table : m_tables) {
        connectGrid(*table);
        connect(table, &ResultTable::changed, this, [this] {
            m_session->setUnsavedChanges(true);
            m_search->updateCounter();  // an added row is counted at once
        });
        // The test is made when the signal arrives, not when it is connected. A change in the
        // table behind the other tab is skipped here; entering that tab updates the counter, and
        // its counted signal refreshes the actions.
        const auto followActive = [this, table] {
            if (table == &activeTable()) {
                updateActionState();
            }
        };
        connect(table, &ResultTable::listingChanged, this, followActive);
        connect(&table->grid(), &StringGrid::currentCellChanged, this, followActive);
        connect(&table->grid(), &StringGrid::columnResized, this, followActive);
        for (std::size_t field = 0; field < fieldCount(table->kind()); ++field) {
            table->detailEdit(field)->installEventFilter(this);
        }
    }
    connect(m_session, &DirectorySession::unsavedChangesChanged, this,
            &MainWindow::updateActionState);
    connect(m_session, &DirectorySession::busyChanged, this, [this](bool busy) {
        updateActionState();
        // The flag is read only when work ends, and cleared before close() runs, so one postponed
        // request closes the window at most once and a refused close is not repeated after the
        // next task.
        if (!busy && std::exchange(m_closeAfterWork, false)) {
            close();
        }
    });
    connect(m_session, &DirectorySession::unsavedChangesChanged, this, &QWidget::setWindowModified);
    connect(m_session, &DirectorySession::saved, this, &MainWindow::showSavedNote);
    connect(m_session, &DirectorySession::directoryReplacing, this, [this] {
        for (ResultTable* table : m_tables) {
            table->hideDetailEdits();
        }
    });
    connect(m_session, &DirectorySession::directoryLoaded, this, &MainWindow::showLoadedDirectory);
    connect(m_session, &DirectorySession::directoryReread, m_search,
            &SearchController::relistTables);
    m_searchLine->installEventFilter(this);
    for (const char* name : {"ToolButton5", "ToolButton7"}) {
        // The buttons are found by the object names given in buildModeButtons. A name changed in
        // one place only still compiles, but the connection then fails at run time.
        connect(findChild<QToolButton*>(QString::fromLatin1(name)), &QToolButton::clicked, m_search,
                &SearchController::toggleMode);
    }
    for (QLabel* label : {m_counterLabel, m_counterCaption}) {
        label->installEventFilter(this);
    }
    connect(m_search, &SearchController::counted, this, &MainWindow::updateActionState);
    // Triggered, unlike toggled, is not raised by setChecked, so code can set the check mark
    // without running the handler; the keyboard shortcut therefore calls toggleRowColours itself.
    connect(m_actions->rowColoursItem, &QAction::triggered, this, &MainWindow::toggleRowColours);
    connect(m_actions->help, &QAction::triggered, this, &MainWindow::showInformation);
    connect(m_actions->exit, &QAction::triggered, this, &QWidget::close);
    connect(m_actions->save, &QAction::triggered, m_session, &DirectorySession::save);
    connect(m_actions->add, &QAction::triggered, this, [this] { activeTable().addRecord(); });
    connect(m_actions->remove, &QAction::triggered, this,
            [this] { activeTable().deleteCurrentRecord(); });
    connect(m_actions->copyResults, &QAction::triggered, this,
            [this] { activeTable().copyResults(); });
    connect(m_actions->paste, &QAction::triggered, this, [this] { activeTable().pasteRecords(); });
    connect(m_actions->copyRowItem, &QAction::triggered, this,
            [this] { activeTable().copyCurrentRow(); });
    connect(m_actions->dialItem, &QAction::triggered, this, &MainWindow::dialCurrentNumber);
    connect(m_actions->restoreItem, &QAction::triggered, this, &MainWindow::restoreDirectory);
    connect(m_actions->newDirectoryItem, &QAction::triggered, this, &MainWindow::createDirectory);
    connect(m_actions->optimise, &QAction::triggered, this, &MainWindow::optimiseDirectory);
    connect(m_actions->storeWidths, &QAction::triggered, this, &MainWindow::storeColumnWidths);
    connect(m_actions->towns, &QAction::triggered, this, &MainWindow::openTownsWindow);
    connect(m_actions->popup, &QMenu::aboutToShow, this, &MainWindow::refreshPopupMenu);
    m_menuButton->installEventFilter(this);
    connect(m_chooser, &QComboBox::currentIndexChanged, this, &MainWindow::chooserChanged);
    m_chooser->installEventFilter(this);
    // Enter moves on from every control outside the grids.
    for (QWidget* control : findChildren<QWidget*>()) {
        // The search goes through all descendants that exist at this moment; a control created
        // later gets no filter. Labels normally take no focus, which is why the counter's two were
        // given theirs above.
        if (control->focusPolicy() != Qt::NoFocus && !insideStringGrid(control)) {
            // Several of these controls already have the filter. Qt keeps a single entry for the
            // same filter object, so eventFilter still sees each event once.
            control->installEventFilter(this);
        }
    }
    buildWindowShortcuts();
    connectKeyboardCommands();
}

// The lambdas outlive this call: those capturing the table refer to the ResultTable itself, which
// must live as long as the grid can call them.
void MainWindow::connectGrid(ResultTable& table) {
    StringGrid* grid = &table.grid();
    connect(
        grid, &StringGrid::mouseDown, this,
        [this, &table](Qt::MouseButton button, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                       QPoint pos) { gridMouseDown(table, button, modifiers, pos); });
    connect(grid, &StringGrid::setEditText, &table, &ResultTable::writeEditedCell);
    connect(grid, &StringGrid::selectCell, &table, &ResultTable::rememberCellText);
    connect(grid, &StringGrid::keyPress, &table, &ResultTable::revertCellOnEscape);
    // The signal's own arguments are not used; the table gets the modifiers and position the
    // window holds from earlier mouse handling.
    connect(grid, &StringGrid::doubleClicked, &table,
            [this, &table] { table.takeDoubleClick(m_lastGridModifiers, m_lastGridMousePos); });
    grid->setEditLimitHandler(
        [&table](GridCell cell) { return table.editLimit(cell.col, cell.row); });
    // The grid pointer is captured by value, since a reference to this local variable would dangle
    // once the method returns.
    grid->setDrawCellHandler(
        [this, grid](QPainter& painter, GridCell cell, const QRect& rect, CellDrawState state) {
            drawCell(*grid, painter, cell, rect, state);
        });
}

// The keypad's Delete and Insert count as the others, as the window's shortcuts take them.
bool MainWindow::isWindowCommandKey(const QKeyEvent& key) const {
    // Ctrl with the keypad's Delete arrives as Ctrl + Keypad + Delete; without the keypad flag it
    // equals the plain Ctrl+Delete of a shortcut.
    const QKeySequence pressed(
        QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key.key())));
    return pressed == m_actions->add->shortcut() || pressed == m_actions->remove->shortcut();
}

bool MainWindow::isSearchEdit(const QLineEdit* edit) const {
    return edit == m_searchLine || table(TableKind::Residential).ownsDetailEdit(edit) ||
           table(TableKind::Organisation).ownsDetailEdit(edit);
}

// Returning true keeps the event from the control. The key and double-click cases for edits do so;
// the branches for the counter, menu button and chooser only react and let the event through.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A line edit claims Ctrl+Insert (copy) and Ctrl+Delete for itself; in the search inputs the
    // window's add and delete commands have them.
    if (type == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (auto* edit = qobject_cast<QLineEdit*>(watched);
            edit != nullptr && isSearchEdit(edit) && isWindowCommandKey(*key)) {
            // Both steps are needed: returning true keeps the edit from accepting the key as its
            // own, and leaving the event ignored lets Qt go on to match the window's shortcut.
            event->ignore();
            return true;
        }
    }
    // The type is tested first because the cast is valid only for a key event.
    if (type == QEvent::KeyPress && moveOnEnter(watched, *static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched);
        edit != nullptr && type == QEvent::MouseButtonDblClick && isSearchEdit(edit)) {
        // Clearing an edit that holds text raises its change signal, which for the search line
        // fills the active table. The edit never sees the double click, so it does not select a
        // word.
        edit->clear();  // an empty edit raises no change
        return true;
    }
    if (watched == m_counterLabel || watched == m_counterCaption) {
        if (type == QEvent::MouseButtonDblClick) {
            m_search->clearSearch();
        } else if (type == QEvent::Enter || type == QEvent::Leave) {
            m_search->highlightCounter(type == QEvent::Enter);
        }
    } else if (watched == m_menuButton && type == QEvent::MouseButtonPress) {
        // This position is shared with the grids' double-click handling, so a press here replaces
        // the one left by the last grid click. The press itself goes on to the button and opens
        // the menu.
        m_lastGridMousePos = QPoint(0, 0);
    } else if (watched == m_chooser && type == QEvent::FocusOut) {
        // The reason for losing the focus is not examined, so moving to another window counts as
        // leaving the chooser too.
        switchToChosenDirectory();
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptance here Qt delivers no drop. Only the presence of URLs is tested; whether
    // one is a local file is decided in dropEvent.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

// The first local file of a drop.
void MainWindow::dropEvent(QDropEvent* event) {
    // With a web link, a.txt and b.txt dropped in that order, the link is passed over, a.txt is
    // handled and b.txt is ignored. Without a local file nothing is accepted.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            droppedFile(url.toLocalFile());
            return;
        }
    }
}

}  // namespace qd
