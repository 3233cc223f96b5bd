// The search inputs of both modes: their changes, the mode switch, the tab change, clearing the
// search, and the window's keyboard shortcuts.

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>

#include "app/main_window.h"
#include "platform/string_grid.h"
#include "search/contrast.h"

namespace qd {
namespace {

constexpr std::size_t kNumberField = 0;

// Walks up the parents, so focus on a child widget of a grid counts as being in the grid. A null
// widget, when nothing has focus, gives false.
bool insideGrid(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (qobject_cast<const StringGrid*>(widget) != nullptr) {
            return true;
        }
    }
    return false;
}

std::optional<ContrastKey> contrastKeyOf(int key) {
    switch (key) {
        case Qt::Key_Asterisk:
            return ContrastKey::Reset;
        case Qt::Key_Plus:
            return ContrastKey::Raise;
        case Qt::Key_Minus:
            return ContrastKey::Lower;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Serves both modes, since searchPattern picks the edits to read by the current mode.
void TForm1::FullEdChange() {
    fillGrid(activeTable());
}

void TForm1::HnumbEdDblClick(QLineEdit* edit) {
    edit->clear();  // an empty edit raises no change
}

// setText raises its change signal before it returns, and fillGrid ignores calls while the flag is
// set. The earlier value is restored instead of false, so a call made within another quiet update
// does not end it early.
void TForm1::setEditQuietly(QLineEdit* edit, const QString& text) {
    const bool wasQuiet = m_quietUpdate;
    m_quietUpdate = true;
    edit->setText(text);
    m_quietUpdate = wasQuiet;
}

// The number edit of the active tab in detailed mode, the search line in universal mode.
void TForm1::focusSearchInput() {
    if (m_universalSearch) {
        m_fullEd->setFocus();
    } else {
        detailEdit(activeTable(), kNumberField)->setFocus();
    }
}

void TForm1::SpeedButton6Click() {
    emptyCaches();
    // Reads the mode before it is flipped: panels 1 and 2 are enabled when leaving universal mode,
    // while panels 6 and 10, set after the flip, are visible only in universal mode. Moving the
    // flip would invert one of the pairs.
    m_panel1->setEnabled(m_universalSearch);
    m_panel2->setEnabled(m_universalSearch);
    m_universalSearch = !m_universalSearch;
    m_panel6->setVisible(m_universalSearch);
    m_panel10->setVisible(m_universalSearch);
    focusSearchInput();
    FullEdChange();
}

void TForm1::Label12DblClick() {
    if (m_universalSearch) {
        m_fullEd->clear();
        return;
    }
    // The edits are emptied quietly and followed by a single fill; otherwise each emptied edit
    // could ask for one of its own.
    const TableKind table = activeTable();
    for (std::size_t field = 0; field < fieldCount(table); ++field) {
        setEditQuietly(detailEdit(table, field), QString());
    }
    fillGrid(table);
}

void TForm1::Label12Hover(bool inside) {
    QPalette palette = m_label12->palette();
    palette.setColor(QPalette::WindowText, inside ? Qt::blue : Qt::black);
    m_label12->setPalette(palette);
}

// The number, the name and the street terms go with the user to the other table.
void TForm1::HomePageChange() {
    // The tab has already changed here, so the active table is the destination and the edits are
    // copied from the other one.
    const TableKind entered = activeTable();
    const bool toOrganisations = entered == TableKind::Organisation;
    carryEdit(entered, 0, 0);
    carryEdit(entered, 1, 1);
    // The third carried term sits in field 2 of the residential table but field 3 of the
    // organisation table, so the indexes swap with the direction.
    carryEdit(entered, toOrganisations ? 3 : 2, toOrganisations ? 2 : 3);
    // Shows the entered grid's present rows at once. The fill below updates the counter only on
    // completion and may return early.
    UpdateCounter();
    FullEdChange();
    focusSearchInput();
}

void TForm1::carryEdit(TableKind to, std::size_t toField, std::size_t fromField) {
    const TableKind from =
        to == TableKind::Residential ? TableKind::Organisation : TableKind::Residential;
    setEditQuietly(detailEdit(to, toField), detailEdit(from, fromField)->text());
}

// Signals are blocked so that this switch does not count as a tab change by the user, which would
// carry the edits over and fill again. The tab order must match the values of TableKind.
void TForm1::activateTab(TableKind table) {
    const QSignalBlocker blocker(m_homePage);
    m_homePage->setCurrentIndex(static_cast<int>(table));
}

// Keys the window sees before its controls do. True when the key was used up.
bool TForm1::FormKeyDown(const QKeyEvent& key) {
    const bool ctrl = key.modifiers().testFlag(Qt::ControlModifier);
    if (ctrl) {
        // With Ctrl held only keypad keys are taken; everything else, function keys included, goes
        // on to the controls.
        if (!key.modifiers().testFlag(Qt::KeypadModifier)) {
            return false;
        }
        if (key.key() == Qt::Key_Slash) {
            if (m_n11->isVisible()) {
                // N11Click reads the checked state, so the toggle has to come first.
                m_n11->setChecked(!m_n11->isChecked());
                N11Click();
            }
            return true;
        }
        const auto contrastKey = contrastKeyOf(key.key());
        if (!contrastKey) {
            return false;
        }
        // No level means nothing to apply, but the key still counts as used up.
        if (const auto level = contrastAfterKey(*contrastKey, m_contrast, m_zebra)) {
            ApplyContrast(*level);
        }
        return true;
    }
    switch (key.key()) {
        case Qt::Key_F1:
            SpeedButton2Click();
            return true;
        case Qt::Key_F9:
            openMenuFromKeyboard();
            return true;
        case Qt::Key_F10:
            close();
            return true;
        case Qt::Key_F12:
            SpeedButton6Click();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Inside a grid, Enter is left to the grid. Elsewhere it moves the focus on like Tab,
            // or back with Shift.
            if (insideGrid(focusWidget())) {
                return false;
            }
            focusNextPrevChild(!key.modifiers().testFlag(Qt::ShiftModifier));
            return true;
        default:
            return false;
    }
}

}  // namespace qd
