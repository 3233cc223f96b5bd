// The search side of the main window: the mode switch, the tab entered, clearing the search, the
// fills in turn, what follows a fill (the number handed over, the counter).

#include "window/main/search_controller.h"

#include <QAccessible>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>

#include "search/number_handover.h"
#include "search/result_counter.h"
#include "search/text_match.h"
#include "window/directory/directory_session.h"
#include "window/platform/palette_colours.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"
#include "window/results/result_table.h"

namespace qd {
namespace {

constexpr std::size_t kNumberField = 0;

TableKind otherTable(TableKind table) {
    return table == TableKind::Residential ? TableKind::Organisation : TableKind::Residential;
}

}  // namespace

SearchController::SearchController(const Controls& controls, DirectorySession& session,
                                   QObject* parent)
    : QObject(parent), m_controls(controls), m_session(session), m_inputs(*controls.searchLine) {
    connect(controls.searchLine, &QLineEdit::textChanged, this, &SearchController::fillActive);
    connect(controls.pages, &QTabWidget::currentChanged, this, &SearchController::enterTab);
}

void SearchController::setTables(const std::array<ResultTable*, 2>& tables) {
    m_tables = tables;
    for (ResultTable* table : m_tables) {
        connect(table, &ResultTable::filled, this,
                [this, kind = table->kind()](int listed, const std::string& numberText) {
                    afterFill(kind, listed, numberText);
                });
    }
}

TableKind SearchController::activeKind() const {
    return m_controls.pages->currentIndex() == 0 ? TableKind::Residential : TableKind::Organisation;
}

void SearchController::fillActive() {
    activeTable().fill();
}

// The number edit of the active tab in detailed mode, the search line in universal mode.
void SearchController::focusSearchInput() {
    if (universal()) {
        m_controls.searchLine->setFocus();
    } else {
        activeTable().detailEdit(kNumberField)->setFocus();
    }
}

void SearchController::toggleMode() {
    for (ResultTable* table : m_tables) {
        table->forgetCachedResults();
    }
    const bool toUniversal = !universal();
    for (QFrame* panel : m_controls.detailPanels) {
        panel->setEnabled(!toUniversal);
    }
    m_inputs.setUniversal(toUniversal);
    m_controls.searchStrip->setVisible(toUniversal);
    showModeButton();
    focusSearchInput();
    fillActive();
}

// Detailed mode enables the detail panels and hides the search strip; universal mode keeps the
// controls as built.
void SearchController::applyPanels() {
    if (m_controls.searchStrip->isHidden() == universal()) {
        const bool stripWasVisible = !m_controls.searchStrip->isHidden();
        for (QFrame* panel : m_controls.detailPanels) {
            panel->setEnabled(stripWasVisible);
        }
        m_controls.searchStrip->setVisible(universal());
    }
    showModeButton();
}

// The covered button hides too: it would be a Tab stop the user cannot see.
void SearchController::showModeButton() {
    m_controls.toDetailedPanel->setVisible(universal());
    m_controls.toUniversalPanel->setVisible(!universal());
}

void SearchController::clearSearch() {
    if (universal()) {
        m_controls.searchLine->clear();
        return;
    }
    ResultTable& active = activeTable();
    for (std::size_t field = 0; field < fieldCount(active.kind()); ++field) {
        setTextQuietly(active.detailEdit(field), QString());
    }
    active.fill();
}

// A record listed alone shows in the search what lists it: its number, nothing else.
void SearchController::showListedNumber(TableKind kind) {
    ResultTable& shown = table(kind);
    const QString number = fromCp1251(shown.grid().cell(1, shown.firstDataRow()));
    if (universal()) {
        setTextQuietly(m_controls.searchLine, number);
        return;
    }
    for (std::size_t field = 0; field < fieldCount(kind); ++field) {
        setTextQuietly(shown.detailEdit(field), field == kNumberField ? number : QString());
    }
}

void SearchController::highlightCounter(bool inside) {
    // The window's palette, not the counter's own, which the last highlight changed; the panels
    // between take the window's, but only after it has taken a new one.
    const QPalette& around = m_controls.counter->window()->palette();
    const QColor background = around.color(QPalette::Window);
    QPalette palette = m_controls.counter->palette();
    palette.setColor(
        QPalette::WindowText,
        readableColour(inside ? QColor(Qt::blue) : around.color(QPalette::WindowText), background));
    m_controls.counter->setPalette(palette);
}

// The number, the name and the street terms go with the user to the other table.
void SearchController::enterTab() {
    const TableKind entered = activeKind();
    const bool toOrganisations = entered == TableKind::Organisation;
    carryEdit(entered, 0, 0);
    carryEdit(entered, 1, 1);
    carryEdit(entered, toOrganisations ? 3 : 2, toOrganisations ? 2 : 3);
    updateCounter();
    fillActive();
    focusSearchInput();
}

void SearchController::carryEdit(TableKind to, std::size_t toField, std::size_t fromField) {
    setTextQuietly(table(to).detailEdit(toField),
                   table(otherTable(to)).detailEdit(fromField)->text());
}

void SearchController::activateTab(TableKind table) {
    const QSignalBlocker blocker(m_controls.pages);
    m_controls.pages->setCurrentIndex(static_cast<int>(table));
}

// The hand-over after a fill depends on the tab active when it ends; two fills end in the order
// they were asked for, whenever each one's search finishes.
void SearchController::fillInTurn(TableKind first, TableKind second) {
    m_fillAfter.emplace(first, second);
    table(first).fill();
}

// As at the start: a fill of the inactive table that lists records activates its tab, so the
// active one is listed last.
void SearchController::relistTables() {
    fillInTurn(otherTable(activeKind()), activeKind());
}

void SearchController::afterFill(TableKind table, int listed, const std::string& numberText) {
    handOverNumber(table, listed, numberText);
    showCount(true);
    for (ResultTable* each : m_tables) {
        // A cell being edited in the other table keeps the text it had when it became current,
        // or Esc would put back what was typed so far.
        if (each->kind() == table || !each->grid().isEditorOpen()) {
            each->rememberCurrentCellText();
        }
    }
    if (m_fillAfter && m_fillAfter->first == table) {
        const TableKind next = m_fillAfter->second;
        m_fillAfter.reset();
        this->table(next).fill();
    }
}

// A complete number that one table does not know is looked up in the other.
void SearchController::handOverNumber(TableKind filled, int listed, const std::string& numberText) {
    const TableKind other = otherTable(filled);
    const auto count = static_cast<std::size_t>(listed);
    const Directory* directory = m_session.directory();
    const bool complete =
        directory != nullptr && IsCompleteNumber(numberText, directory->header.numberLength());
    const SearchMode mode = universal() ? SearchMode::Universal : SearchMode::Detailed;
    switch (numberHandOver(filled, activeKind(), count, complete, mode)) {
        case HandOver::FillOther:
            table(other).fill();
            break;
        case HandOver::CopyNumberToOther:
            for (std::size_t field = 1; field < fieldCount(other); ++field) {
                setTextQuietly(table(other).detailEdit(field), QString());
            }
            table(other).detailEdit(0)->setText(table(filled).detailEdit(0)->text());
            break;
        case HandOver::None:
            break;
    }
    switch (afterNumberHandOver(filled, activeKind(), count)) {
        case AfterHandOver::ActivateFilledTab:
            activateTab(filled);
            break;
        case AfterHandOver::EmptyFilledNumberEdit:
            setTextQuietly(table(filled).detailEdit(0), QString());
            break;
        case AfterHandOver::None:
            break;
    }
}

void SearchController::updateCounter() {
    showCount(false);
}

void SearchController::showCount(bool announce) {
    const CounterState state = activeTable().counter();
    m_controls.counter->setText(fromUtf8(messages::counterText(state)));
    m_controls.counter->setToolTip(state.hintShown ? fromUtf8(messages::kCounterHint) : QString());
    if (!activeTable().fillRunning()) {
        nameCounter(fromUtf8(messages::counterAnnouncement(state)), announce);
    }
    emit counted();
}

// A new name is announced as it is set; after a search, one that listed as many records as the
// last is announced all the same.
void SearchController::nameCounter(const QString& name, bool announce) {
    QLabel* counter = m_controls.counter;
    if (counter->accessibleName() != name) {
        counter->setAccessibleName(name);
    } else if (announce) {
        QAccessibleEvent event(counter, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace qd
