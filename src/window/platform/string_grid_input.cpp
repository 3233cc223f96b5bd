// Keys, mouse, focus and visibility.

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

#include "store/cp1251.h"
#include "window/platform/string_grid.h"
#include "window/platform/string_grid_accessibility.h"

namespace qd {

namespace {

// Turns the grid's key, mouse, focus and visibility events into moves of the current cell, column
// resizes, range selection and opening or closing of the editor. A key is first reported through
// keyPress, then tried as a movement, and only then considered for the editor. Keys and mouse both
// move through moveCurrent, which ignores targets that cannot be selected. A left press starts
// either a resize or a selection, and the move and release handlers follow it through
// m_resizingCol and m_dragSelecting.
constexpr int kMinColWidth = 2;

// Judges only the first character, so empty text (arrow keys) and control characters such as Tab
// or Delete's 0x7F do not count as typing.
bool isPrintable(const QString& text) {
    return !text.isEmpty() && text.front() >= QChar(0x20) && text.front() != QChar(0x7F);
}

}  // namespace

void StringGrid::emitKeyPress(const QKeyEvent* event) {
    const auto key = static_cast<Qt::Key>(event->key());
    // These keys are matched by code because their text is a control character, which isPrintable
    // rejects.
    switch (key) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Backspace:
            emit keyPress(key);
            return;
        default:
            break;
    }
    if (isPrintable(event->text())) {
        emit keyPress(key);
    }
}

bool StringGrid::startsEditor(const QKeyEvent* event) const {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        return false;
    }
    return event->key() == Qt::Key_Backspace || isPrintable(event->text());
}

// Returns true for every movement key, even when the clamp leaves the cell where it was, so the
// caller treats the key as used up.
bool StringGrid::moveByKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool control = modifiers & Qt::ControlModifier;
    GridCell target = m_current;
    switch (key) {
        case Qt::Key_Up:
            --target.row;
            break;
        case Qt::Key_Down:
            ++target.row;
            break;
        case Qt::Key_Left:
            --target.col;
            break;
        case Qt::Key_Right:
            ++target.col;
            break;
        case Qt::Key_PageUp:
            target.row -= fullyVisibleRows();
            break;
        case Qt::Key_PageDown:
            target.row += fullyVisibleRows();
            break;
        case Qt::Key_Home:
            if (control) {
                target.row = m_fixedRows;
            } else {
                target.col = kFixedCols;
            }
            break;
        case Qt::Key_End:
            if (control) {
                target.row = m_rowCount - 1;
            } else {
                target.col = m_colCount - 1;
            }
            break;
        default:
            return false;
    }
    // Clamping lets a page key land on the edge instead of being ignored: with one fixed row,
    // PageUp from row 5 over 8 visible rows gives -3, which becomes row 1.
    moveCurrent(clampToScrollingCells(target), modifiers & Qt::ShiftModifier);
    return true;
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
    emitKeyPress(event);
    if (moveByKey(event->key(), event->modifiers())) {
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_editorOpen) {
        closeEditor();
    } else if (enter || event->key() == Qt::Key_F2) {
        openEditor();
    } else if (startsEditor(event) && testOption(Option::Editing)) {
        openEditor();
        // openEditor does nothing on a hidden grid, so the key is forwarded only if the editor
        // really opened.
        if (m_editorOpen) {
            // The key replaces the selected text in the editor; it was reported already.
            m_forwardingKey = true;
            // sendEvent delivers before returning, so the flag covers just this key and
            // handleEditorKey does not report it twice.
            QCoreApplication::sendEvent(m_editor, event);
            m_forwardingKey = false;
        }
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void StringGrid::startColumnResize(int col, int x) {
    m_resizingCol = col;
    // Keeps the edge from jumping to the mouse. With the column's left at 40 and a shown width of
    // 60, a press at 102 stores 2; dragging to 130 then gives a width of 88.
    m_resizeGrabOffset = x - (colLeft(col) + shownColWidth(col));
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        const int edge = resizeEdgeAt(pos);
        if (edge >= 0) {
            startColumnResize(edge, pos.x());
        } else {
            const GridCell hit = cellAt(pos);
            const bool extend = (event->modifiers() & Qt::ShiftModifier) && !m_editorOpen;
            moveCurrent(hit, extend);
            // Read after moveCurrent, whose signal handlers may have changed the rows or the
            // editor.
            m_dragSelecting = isSelectable(hit.col, hit.row) && !m_editorOpen;
            if (m_editorOpen) {
                m_editor->setFocus();
            }
        }
    }
    emit mouseDown(event->button(), event->buttons(), event->modifiers(), pos);
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (m_resizingCol >= 0) {
        // The lower bound holds when the mouse is dragged left past the column's own left edge.
        const int width =
            std::max(kMinColWidth, pos.x() - m_resizeGrabOffset - colLeft(m_resizingCol));
        if (width != colWidth(m_resizingCol)) {
            setColWidth(m_resizingCol, width);
            emit columnResized(m_resizingCol, width);
        }
    } else if (m_dragSelecting && (event->buttons() & Qt::LeftButton)) {
        // Outside the cells cellAt gives -1, which moveCurrent ignores, so the range keeps its
        // last extent.
        moveCurrent(cellAt(pos), true);
    } else if (event->buttons() == Qt::NoButton) {
        if (resizeEdgeAt(pos) >= 0) {
            viewport()->setCursor(Qt::SplitHCursor);
        } else {
            viewport()->unsetCursor();
        }
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent*) {
    m_resizingCol = -1;
    m_dragSelecting = false;
}

// Both presses of a double-click arrive as presses as well. The editor opens only when the
// double-click handler left the grid as it was: a handler that pins a row or refills the grid
// has moved the records under the mouse.
void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Both are taken before the signal, so that changes made by its handlers show up in the
    // comparison. The cellAt test also rules out double-clicks on header rows or beyond the cells.
    const unsigned version = m_structureVersion;
    const GridCell current = m_current;
    emit doubleClicked();
    if (version == m_structureVersion && current == m_current && cellAt(pos) == m_current) {
        openEditor();
    }
}

void StringGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_popupMenu) {
        // An ignored event goes on to the parent widget, which may have a menu of its own.
        event->ignore();
        return;
    }
    m_popupMenu->popup(event->globalPos());
}

void StringGrid::resizeEvent(QResizeEvent*) {
    updateScrollBars();
    placeEditor();
}

// Repaints the whole viewport instead of shifting pixels by the deltas, since the header rows must
// stay in place.
void StringGrid::scrollContentsBy(int, int) {
    placeEditor();
    viewport()->update();
}

// A fill changes the grid while it is hidden, unannounced.
void StringGrid::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (m_scrollBarsStale) {
        updateScrollBars();
    }
    if (!event->spontaneous()) {
        notifyAccessibleReset(*this);
    }
}

// Hiding the grid (a fill, another tab) ends the editing, as leaving it would.
void StringGrid::hideEvent(QHideEvent* event) {
    QAbstractScrollArea::hideEvent(event);
    // Spontaneous hiding comes from the window system, such as minimising, and leaves the editor
    // open.
    if (!event->spontaneous()) {
        ++m_structureVersion;
        closeEditor();
    }
}

void StringGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // While the editor is open it takes the keys, so focus reaching the grid is handed on to it.
    if (m_editorOpen) {
        m_editor->setFocus();
    }
    viewport()->update(cellRect(m_current.col, m_current.row));
}

void StringGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    // Only the current cell is drawn differently with the focus, so it alone is repainted.
    viewport()->update(cellRect(m_current.col, m_current.row));
}

}  // namespace qd
