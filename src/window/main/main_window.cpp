/*
 * Builds the main window, starts it once its services are known and holds a close back until work
 * and unsaved changes are settled. The constructor only creates and connects the controls; start()
 * then hands the services on, applies the settings and begins the first load, and finishStartup()
 * completes the sequence. Until start() has run m_services is null, and the palette and close
 * handlers leave events to their defaults. Questions about the directory, searches and running
 * work are passed on to the session, the tables and the search controller.
 */
#include "window/main/main_window.h"

#include <QCloseEvent>
#include <QTabWidget>
#include <memory>

#include "window/directory/directory_session.h"
#include "window/main/search_controller.h"
#include "window/main/window_actions.h"
#include "window/platform/accessible_roles.h"
#include "window/platform/settings.h"
#include "window/platform/string_grid.h"
#include "window/platform/window_look.h"
#include "window/results/result_table.h"
#include "window/towns/towns_window.h"

namespace qd {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setAccessibleRole(*this, QAccessible::Window);
    setWindowTitle(QStringLiteral("qd"));
    // Set before anything is sized: designSize() and scaled() multiply by it.
    m_formScale = formScale(font());
    resize(designSize());

    // Built from the bottom of the stack up: the later panels lie over the page control.
    m_actions = std::make_unique<WindowActions>(*this);
    // The grids built here take their popup menu from m_actions, which must therefore exist
    // already.
    buildPages();
    buildSearchStrip();
    // Measures the pages against the search strip, so both must have been built.
    fitTabRowUnderStrip();
    buildModeButtons();
    buildChooser();
    buildToolPanel();
    applyMinimumSize();
    centreOnScreen(this);
    buildResultTables();
    connectHandlers();
}

int MainWindow::scaled(int pixels) const {
    return qd::scaled(pixels, m_formScale);
}

QRect MainWindow::scaled(const QRect& rect) const {
    return qd::scaled(rect, m_formScale);
}

QSize MainWindow::designSize() const {
    return qd::scaled(kDesignSize, m_formScale);
}

// The grids go first, and an editor still open writes its cell as it closes: nothing of that may
// reach the half-destroyed window.
MainWindow::~MainWindow() {
    delete m_townsWindow;  // its searches read the session's directory
    for (ResultTable* table : m_tables) {
        table->haltFill();
        table->disconnect(this);
    }
    m_session->disconnect(this);
}

void MainWindow::start(WindowServices& services) {
    m_services = &services;
    for (ResultTable* table : m_tables) {
        table->setServices(services);
    }
    const UserSettings settings = readUserSettings(services.settings);
    m_session->start(services, *this, settings.lastBase.toStdString());
    startupSelection();

    m_search->setUniversal(settings.universalSearch);
    // Stays off when the contrast leaves both row colours equal, whatever the stored setting says;
    // the menu item is then not shown either.
    m_rowColours = false;
    applyContrast(settings.contrast);
    if (m_alternateColour != m_baseColour) {
        m_actions->rowColoursSeparator->setVisible(true);
        m_actions->rowColoursItem->setVisible(true);
        m_rowColours = settings.zebra;
        m_actions->rowColoursItem->setChecked(m_rowColours);
    }
    applyGridLines();
    openAtStartup(settings.place);
}

void MainWindow::finishStartup(const std::optional<Box>& place) {
    placeAtStart(place);
    m_search->applyPanels();
    m_search->fillInTurn(TableKind::Organisation, TableKind::Residential);
    setAcceptDrops(true);
    registerFileType();
    // Set before the signal, so that a slot of startedUp already finds hasStarted() true.
    m_started = true;
    emit startedUp();
}

const Directory* MainWindow::directory() const {
    return m_session->directory();
}

const std::string& MainWindow::currentDirectoryName() const {
    return m_session->currentName();
}

bool MainWindow::fillRunning() const {
    return table(TableKind::Residential).fillRunning() ||
           table(TableKind::Organisation).fillRunning();
}

bool MainWindow::universalSearch() const {
    return m_search->universal();
}

bool MainWindow::busy() const {
    return m_session->busy();
}

ResultTable& MainWindow::activeTable() const {
    return m_search->activeTable();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and leave
    // the focus where it was.
    if (!event->spontaneous()) {
        m_search->focusSearchInput();
    }
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_services != nullptr) {
        followPalette();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_services == nullptr) {
        return;
    }
    if (m_session->busy()) {
        // The work writes the directory file: the window closes once it is done.
        m_closeAfterWork = true;
        event->ignore();
        return;
    }
    if (!m_closeSettled) {
        // A save ends later: the close asked for goes on once the changes are written.
        const auto answering = std::make_shared<bool>(true);
        // The answer may come during this call or after closeEvent has returned, hence the shared
        // flag. At once: answering is still true, no second close() is made and the code below
        // goes on. Later: this close was ignored, so the callback calls close(), and the new event
        // skips this block because m_closeSettled is true.
        settleBeforeClosing([this, answering](bool settled) {
            m_closeSettled = settled;
            if (settled && !*answering) {
                close();
            }
        });
        *answering = false;
        if (!m_closeSettled) {
            event->ignore();
            return;
        }
    }
    // Used up by this close, so that a window shown again asks about its changes anew.
    m_closeSettled = false;
    for (ResultTable* table : m_tables) {
        table->haltFill();
    }
    for (ResultTable* table : m_tables) {
        table->endSearching();  // a closed window searches no more, whatever keys still arrive
    }
    event->accept();
}

}  // namespace qd
