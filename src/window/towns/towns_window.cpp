/*
 * Builds the window and keeps its two grids in step with the search line, the loaded towns and the
 * main window's session. Edits, newly loaded towns and session changes lead to search(), which
 * gives the query either to m_job or to the server. Folder results come back through showResults,
 * which fills both grids and the counters; choosing a row then emits a signal. The folder search
 * has to be halted before the session's data changes, and m_listsServer tells what the town
 * numbers in the rows refer to.
 */
#include "window/towns/towns_window.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "search/town_columns.h"
#include "window/directory/directory_session.h"
#include "window/platform/accessible_roles.h"
#include "window/platform/key_sequences.h"
#include "window/platform/object_names.h"
#include "window/platform/page_tabs.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_look.h"
#include "window/platform/window_texts.h"

namespace qd {
namespace {

// Size before scaling; the constructor multiplies it by the scale of the form's font.
constexpr QSize kStartSize{760, 420};

}  // namespace

TownsWindow::TownsWindow(DirectorySession& session, std::vector<TownPlace> places, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("TownsForm"));
    setAccessibleRole(*this, QAccessible::Window);
    // The title is set before buildControls, which takes it as the accessible name of the search
    // line.
    setWindowTitle(fromUtf8(messages::kAllTownsSearch));
    setAttribute(Qt::WA_DeleteOnClose);  // the towns are held only while the window is open
    resize(scaled(kStartSize, formScale(font())));
    // The controls come first because the collection's signals lead to code that uses the grids,
    // the counters and the failure list.
    buildControls();
    m_towns = new TownCollection(session, std::move(places), this);
    connect(m_towns, &TownCollection::townsChanged, this, [this] {
        if (!serverSearched()) {
            search();
        }
    });
    connect(m_towns, &TownCollection::townFailed, this, &TownsWindow::addFailure);
    connectSession(session);
    // Loading starts only after the signals are connected, so that no town's arrival or failure
    // goes unnoticed.
    m_towns->startLoading();
    m_line->setFocus();
}

TownsWindow::~TownsWindow() {
    // Stops the worker while the window is still whole; the town collection is a child object and
    // goes only later, with the QWidget base.
    m_job.halt();
}

void TownsWindow::buildControls() {
    auto* caption = new QLabel(QStringLiteral("&Искать:"), this);
    m_line = named(new QLineEdit(this), "TownsSearchEd");
    m_line->setAccessibleName(windowTitle());
    caption->setBuddy(m_line);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(caption);
    searchRow->addWidget(m_line, 1);

    m_pages = named(new PageTabs(this), "TownsPages");
    // Each grid sits at the index of its TableKind. The tabs below and activeGrid rely on
    // Residential being 0 and Organisation being 1.
    m_grids[static_cast<std::size_t>(TableKind::Residential)] = std::make_unique<TownResultGrid>(
        TableKind::Residential, *buildGrid("TownsHomeTB", "Квартирные во всех справочниках"));
    m_grids[static_cast<std::size_t>(TableKind::Organisation)] = std::make_unique<TownResultGrid>(
        TableKind::Organisation, *buildGrid("TownsOrgTb", "Организации во всех справочниках"));
    m_pages->addTab(&m_grids[0]->grid(), fromUtf8(messages::kResidentialCaption));
    m_pages->addTab(&m_grids[1]->grid(), fromUtf8(messages::kOrganisationCaption));

    m_townCounter = named(new QLabel(this), "TownsCounter");
    m_recordCounter = named(new QLabel(this), "TownsRecordCounter");
    auto* counters = new QHBoxLayout;
    counters->addWidget(m_townCounter, 1);
    counters->addWidget(m_recordCounter);

    m_failures = named(new QListWidget(this), "TownsFailures");
    m_failures->setAccessibleName(QStringLiteral("Справочники, которые не удалось загрузить"));
    m_failures->setMaximumHeight(m_failures->fontMetrics().height() * 4);
    m_failures->hide();

    auto* column = new QVBoxLayout(this);
    column->addLayout(searchRow);
    column->addWidget(m_pages, 1);
    column->addLayout(counters);
    column->addWidget(m_failures);

    connect(m_line, &QLineEdit::textChanged, this, &TownsWindow::search);
    connect(m_line, &QLineEdit::returnPressed, this, [this] { activeGrid().grid().setFocus(); });
    // Connected only after both tabs are added: the first addTab changes the current tab, and
    // showCounters would then use m_towns, which is still null at this point.
    connect(m_pages, &QTabWidget::currentChanged, this, &TownsWindow::showCounters);
    // The lambdas capture a reference to the element of m_grids itself, not to a copy made by the
    // loop, so it stays valid as long as the window does.
    for (const auto& grid : m_grids) {
        StringGrid* shown = &grid->grid();
        connect(shown, &StringGrid::doubleClicked, this, [this, &grid] { choose(*grid); });
        connect(shown, &StringGrid::keyPress, this, [this, &grid](Qt::Key key) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                choose(*grid);
            }
        });
    }
    for (const QKeySequence& keys : keySequences("CloseTowns")) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    }
}

StringGrid* TownsWindow::buildGrid(const char* name, const char* accessibleName) {
    auto* grid = named(new StringGrid(this), name);
    grid->setAccessibleName(QString::fromUtf8(accessibleName));
    grid->setOptions(StringGrid::Option::HorzLines | StringGrid::Option::VertLines);
    grid->setDefaultRowHeight(scaled(StringGrid::kDefaultRowHeight, formScale(font())));
    return grid;
}

// The main window's store may not change under a search: the search stops first and starts
// again once the change is made, so that its unsaved changes are what is found.
void TownsWindow::connectSession(DirectorySession& session) {
    connect(&session, &DirectorySession::tableAboutToChange, this, [this] {
        m_job.halt();
        searchAfterChange();
    });
    connect(&session, &DirectorySession::directoryLent, this, [this](bool lent) {
        m_job.halt();
        // The collection lets go of the session's directory while it is lent out and takes it up
        // again when it comes back.
        lent ? m_towns->leaveSession() : m_towns->followSession();
    });
    connect(&session, &DirectorySession::directoryLoaded, this, [this] {
        m_job.halt();
        m_towns->followSession();
    });
}

// A server's answer does not depend on the main window's changes.
void TownsWindow::searchAfterChange() {
    // Several changes in one turn share one search: the first sets the flag and queues the timer,
    // the others return here.
    if (m_searchAfterChange || serverSearched()) {
        return;
    }
    m_searchAfterChange = true;
    // A zero timer fires once control is back in the event loop, so a change made in the same
    // handler as its signal is complete by then. If search() has run in the meantime, it has
    // cleared the flag and this call does nothing.
    QTimer::singleShot(0, this, [this] {
        if (m_searchAfterChange) {
            search();
        }
    });
}

void TownsWindow::search() {
    // This search already covers any change waiting for its timer.
    m_searchAfterChange = false;
    TownQuery query;
    query.line = toCp1251(m_line->text());
    if (serverSearched()) {
        searchServer(std::move(query));
        return;
    }
    // showResults may run inside this call, when the search is quick, or on a later turn. Until it
    // runs, the grids and m_listsServer keep describing the previous listing together.
    m_job.start(
        m_towns->towns(), std::move(query),
        [this](const TownList& towns, const TownResults& results) { showResults(towns, results); });
    showCounters();
}

void TownsWindow::showResults(const TownList& towns, const TownResults& results) {
    std::vector<std::string> names;
    // A town's number in the list is also its place in the collection, so both must keep the same
    // order. The names are converted because the grids take CP1251.
    for (std::size_t town = 0; town < towns.size(); ++town) {
        names.push_back(utf8ToCp1251(townDisplayName(m_towns->place(town).entry)));
    }
    for (const auto& grid : m_grids) {
        grid->list(towns, names, results.table(grid->kind()));
    }
    m_listsServer = false;
    showCounters();
}

void TownsWindow::showCounters() {
    // With 12 towns from a server the text gets 12 and 12; with 5 of the folder's 12 towns loaded
    // it gets 5 and 12.
    const std::size_t towns = m_listsServer ? m_serverNames.size() : m_towns->count();
    m_townCounter->setText(
        fromUtf8(messages::townCounterText(m_listsServer ? towns : m_towns->loadedCount(), towns)));
    const CounterState counter = activeGrid().counter();
    m_recordCounter->setText(fromUtf8(messages::counterText(counter)));
    m_recordCounter->setAccessibleName(fromUtf8(messages::counterAnnouncement(counter)));
}

void TownsWindow::addFailure(const QString& text) {
    m_failures->addItem(text);
    m_failures->show();
    showCounters();
}

void TownsWindow::choose(const TownResultGrid& grid) {
    // Without a current record nothing is emitted.
    if (const auto chosen = grid.currentRecord()) {
        if (const std::string entry = chosenEntry(chosen->town); !entry.empty()) {
            emit recordChosen(entry, grid.kind(), chosen->number);
        } else {
            // The name is looked up in the answer that filled the grids, and the connection string
            // is the one that answer came from, not what the line may hold by now.
            emit serverRecordChosen(m_listedConninfo, m_serverNames[chosen->town], grid.kind(),
                                    chosen->number);
        }
    }
}

TownResultGrid& TownsWindow::activeGrid() {
    // Any index but 1, even the -1 of a widget without tabs, gives the residential grid, so the
    // reference is always valid.
    return *m_grids[static_cast<std::size_t>(m_pages->currentIndex() == 1 ? 1 : 0)];
}

}  // namespace qd
