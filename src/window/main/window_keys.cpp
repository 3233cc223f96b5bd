// The window's keys: its own shortcuts, wherever its focus is, and Enter moving on outside the
// result grids.

#include <QAction>
#include <QKeyEvent>
#include <QShortcut>
#include <utility>

#include "search/contrast.h"
#include "window/main/main_window.h"
#include "window/main/search_controller.h"
#include "window/main/window_actions.h"
#include "window/platform/string_grid.h"

namespace qd {

// The window's own keys, wherever its focus is; a popup menu or a modal window has them first.
void MainWindow::buildWindowShortcuts() {
    const auto onKey = [this](QKeySequence keys, auto handler) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    onKey(QKeySequence(Qt::Key_F1), [this] { showInformation(); });
    onKey(QKeySequence(Qt::Key_F9), [this] { openMenuFromKeyboard(); });
    onKey(QKeySequence(Qt::Key_F12), [this] { m_search->toggleMode(); });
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
