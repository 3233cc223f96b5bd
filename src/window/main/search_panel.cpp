// The search inputs of both modes: the mode switch, the tab change, clearing the search, what
// follows a fill (the number handed over, the counter), and the window's keyboard shortcuts.

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>

#include "search/contrast.h"
#include "search/number_handover.h"
#include "search/text_match.h"
#include "window/directory/directory_session.h"
#include "window/main/main_window.h"
#include "window/main/window_actions.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"
#include "window/results/result_table.h"

namespace qd {
namespace {

constexpr std::size_t kNumberField = 0;

TableKind otherTable(TableKind table) {
    return table == TableKind::Residential ? TableKind::Organisation : TableKind::Residential;
}

}  // namespace

void MainWindow::fillActiveTable() {
    activeTable().fill();
}

// The number edit of the active tab in detailed mode, the search line in universal mode.
void MainWindow::focusSearchInput() {
    if (m_inputs.universal) {
        m_searchLine->setFocus();
    } else {
        activeTable().detailEdit(kNumberField)->setFocus();
    }
}

void MainWindow::toggleSearchMode() {
    for (ResultTable* table : m_tables) {
        table->forgetCachedResults();
    }
    m_organisationSearchPanel->setEnabled(m_inputs.universal);
    m_residentialSearchPanel->setEnabled(m_inputs.universal);
    m_inputs.universal = !m_inputs.universal;
    m_searchStrip->setVisible(m_inputs.universal);
    m_toDetailedPanel->setVisible(m_inputs.universal);
    focusSearchInput();
    fillActiveTable();
}

// Detailed mode enables the detail panels and hides the search strip; universal mode keeps the
// controls as built.
void MainWindow::applySearchPanels() {
    if (m_searchStrip->isHidden() == m_inputs.universal) {
        const bool stripWasVisible = !m_searchStrip->isHidden();
        m_organisationSearchPanel->setEnabled(stripWasVisible);
        m_residentialSearchPanel->setEnabled(stripWasVisible);
        m_searchStrip->setVisible(m_inputs.universal);
    }
    m_toDetailedPanel->setVisible(m_inputs.universal);
}

void MainWindow::clearSearch() {
    if (m_inputs.universal) {
        m_searchLine->clear();
        return;
    }
    ResultTable& active = activeTable();
    for (std::size_t field = 0; field < fieldCount(active.kind()); ++field) {
        setTextQuietly(m_inputs, active.detailEdit(field), QString());
    }
    active.fill();
}

void MainWindow::highlightCounter(bool inside) {
    QPalette palette = m_counterLabel->palette();
    palette.setColor(QPalette::WindowText, inside ? Qt::blue : Qt::black);
    m_counterLabel->setPalette(palette);
}

// The number, the name and the street terms go with the user to the other table.
void MainWindow::enterTab() {
    const TableKind entered = activeKind();
    const bool toOrganisations = entered == TableKind::Organisation;
    carryEdit(entered, 0, 0);
    carryEdit(entered, 1, 1);
    carryEdit(entered, toOrganisations ? 3 : 2, toOrganisations ? 2 : 3);
    updateCounter();
    fillActiveTable();
    focusSearchInput();
}

void MainWindow::carryEdit(TableKind to, std::size_t toField, std::size_t fromField) {
    const TableKind from =
        to == TableKind::Residential ? TableKind::Organisation : TableKind::Residential;
    setTextQuietly(m_inputs, table(to).detailEdit(toField),
                   table(from).detailEdit(fromField)->text());
}

void MainWindow::activateTab(TableKind table) {
    const QSignalBlocker blocker(m_pages);
    m_pages->setCurrentIndex(static_cast<int>(table));
}

// The hand-over after a fill depends on the tab active when it ends; two fills end in the order
// they were asked for, whenever each one's search finishes.
void MainWindow::fillInTurn(TableKind first, TableKind second) {
    m_fillAfter.emplace(first, second);
    table(first).fill();
}

// As at the start: a fill of the inactive table that lists records activates its tab, so the
// active one is listed last.
void MainWindow::relistTables() {
    fillInTurn(otherTable(activeKind()), activeKind());
}

void MainWindow::afterFill(TableKind table, int listed, const std::string& numberText) {
    handOverNumber(table, listed, numberText);
    updateCounter();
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
void MainWindow::handOverNumber(TableKind filled, int listed, const std::string& numberText) {
    const TableKind other = otherTable(filled);
    const auto count = static_cast<std::size_t>(listed);
    const Directory* directory = m_session->directory();
    const bool complete =
        directory != nullptr && IsCompleteNumber(numberText, directory->header.numberLength());
    const SearchMode mode = m_inputs.universal ? SearchMode::Universal : SearchMode::Detailed;
    switch (numberHandOver(filled, activeKind(), count, complete, mode)) {
        case HandOver::FillOther:
            table(other).fill();
            break;
        case HandOver::CopyNumberToOther:
            for (std::size_t field = 1; field < fieldCount(other); ++field) {
                setTextQuietly(m_inputs, table(other).detailEdit(field), QString());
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
            setTextQuietly(m_inputs, table(filled).detailEdit(0), QString());
            break;
        case AfterHandOver::None:
            break;
    }
}

void MainWindow::updateCounter() {
    const CounterState state = activeTable().counter();
    m_counterLabel->setText(fromUtf8(state.text));
    m_counterLabel->setToolTip(state.hintShown ? m_counterHint : QString());
    updateActionState();
}

// The window's own keys, wherever its focus is; a popup menu or a modal window has them first.
void MainWindow::buildWindowShortcuts() {
    const auto onKey = [this](QKeySequence keys, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    onKey(QKeySequence(Qt::Key_F1), [this] { showInformation(); });
    onKey(QKeySequence(Qt::Key_F9), [this] { openMenuFromKeyboard(); });
    onKey(QKeySequence(Qt::Key_F12), [this] { toggleSearchMode(); });
    onKey(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Slash), [this] {
        if (m_actions->rowColoursItem->isVisible()) {
            m_actions->rowColoursItem->setChecked(!m_actions->rowColoursItem->isChecked());
            toggleRowColours();
        }
    });
    for (const auto& [key, contrastKey] : {std::pair{Qt::Key_Asterisk, ContrastKey::Reset},
                                           std::pair{Qt::Key_Plus, ContrastKey::Raise},
                                           std::pair{Qt::Key_Minus, ContrastKey::Lower}}) {
        onKey(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | key), [this, contrastKey] {
            if (const auto level = contrastAfterKey(contrastKey, m_contrast, m_rowColours)) {
                applyContrast(*level);
            }
        });
    }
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
