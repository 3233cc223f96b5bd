// The current cell and the in-place editor that follows it.

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

#include "store/format.h"
#include "window/platform/string_grid.h"
#include "window/platform/string_grid_accessibility.h"
#include "window/platform/text_conversion.h"

namespace qd {

namespace {

// A line edit's own limit, which it keeps unless told otherwise.
constexpr int kLineEditLimit = 32767;

// What typed text may put into a cell: Windows-1251, without the bytes a record value must
// not contain.
std::string editorTextToCell(const QString& text) {
    std::string bytes = toCp1251(text);
    std::erase_if(bytes, [](char byte) {
        return format::isForbiddenValueByte(static_cast<std::uint8_t>(byte));
    });
    return bytes;
}

}  // namespace

bool StringGrid::isSelectable(int col, int row) const {
    return isInside(col, row) && col >= kFixedCols && row >= m_fixedRows;
}

GridCell StringGrid::clampToScrollingCells(GridCell cell) const {
    return {std::clamp(cell.col, kFixedCols, m_colCount - 1),
            std::clamp(cell.row, m_fixedRows, m_rowCount - 1)};
}

void StringGrid::setCurrentCell(int col, int row) {
    moveCurrent({col, row}, false);
}

// The select-cell handler runs while the old cell is still current; an open editor then
// reports the cell it leaves and shows the new one.
void StringGrid::moveCurrent(GridCell target, bool extendSelection) {
    if (!isSelectable(target.col, target.row)) {
        return;
    }
    const bool extend = extendSelection && testOption(Option::RangeSelect);
    if (target == m_current) {
        if (!extend && m_anchor != m_current) {
            m_anchor = m_current;
            invalidate();
        }
        return;
    }
    emit selectCell(target.col, target.row);
    if (!isSelectable(target.col, target.row)) {
        return;  // the handler changed the grid under the target
    }
    const GridCell left = m_current;
    m_current = target;
    if (!extend) {
        m_anchor = m_current;
    }
    scrollIntoView(m_current);
    invalidate();
    notifyAccessibleCurrentCell(*this);
    emit currentCellChanged();
    if (m_editorOpen) {
        emit setEditText(left.col, left.row, cell(left.col, left.row));
    }
    if (m_editorOpen) {
        showEditorText(-1);
        m_editor->selectAll();
        placeEditor();
    }
}

void StringGrid::openEditor() {
    if (m_editorOpen || !testOption(Option::Editing) || !isVisible()) {
        return;
    }
    m_editorOpen = true;
    showEditorText(-1);
    m_editor->selectAll();
    placeEditor();
    m_editor->show();
    m_editor->setFocus();
}

void StringGrid::closeEditor() {
    if (!m_editorOpen) {
        return;
    }
    m_editorOpen = false;
    if (m_editor->hasFocus()) {
        setFocus();
    }
    m_editor->hide();
    const GridCell at = m_current;
    emit setEditText(at.col, at.row, cell(at.col, at.row));
}

// Kept inside the scrolling area, so that it never covers the header rows.
void StringGrid::placeEditor() {
    if (!m_editorOpen) {
        return;
    }
    const QRect scrollingArea(fixedColExtent(), fixedHeight(),
                              viewport()->width() - fixedColExtent(),
                              viewport()->height() - fixedHeight());
    const QRect rect = cellRect(m_current.col, m_current.row).intersected(scrollingArea);
    m_editor->setGeometry(rect.isEmpty() ? QRect(-1, -1, 0, 0) : rect);
}

int StringGrid::editLimit(GridCell cell, int shownLength) const {
    const std::optional<int> limit = m_editLimit ? m_editLimit(cell) : std::nullopt;
    return std::max(limit.value_or(kLineEditLimit), shownLength);
}

// A negative cursor position keeps the editor's own, within the new text. The limit is set
// before the text, which a lower limit would cut.
// The editor is named by its column's caption, as a screen reader reads the cell.
void StringGrid::showEditorText(int cursor) {
    const QString caption = fromCp1251(cell(m_current.col, 0));
    if (m_editor->accessibleName() != caption) {
        m_editor->setAccessibleName(caption);
    }
    const QString text = fromCp1251(cell(m_current.col, m_current.row));
    if (cursor < 0) {
        cursor = m_editor->cursorPosition();
    }
    m_editor->setMaxLength(editLimit(m_current, static_cast<int>(text.size())));
    if (m_editor->text() != text) {
        m_editor->setText(text);
    }
    m_editor->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
}

void StringGrid::onEditorEdited(const QString& text) {
    if (!m_editorOpen) {
        return;
    }
    const int cursor =
        static_cast<int>(editorTextToCell(text.left(m_editor->cursorPosition())).size());
    const GridCell at = m_current;
    setCell(at.col, at.row, editorTextToCell(text));
    showEditorText(cursor);
    emit setEditText(at.col, at.row, cell(at.col, at.row));
}

bool StringGrid::handleEditorKey(QKeyEvent* event) {
    if (!m_forwardingKey) {
        emitKeyPress(event);
    }
    if (!m_editorOpen) {
        return true;  // the key handler closed it
    }
    const bool noSelection = !m_editor->hasSelectedText();
    switch (event->key()) {
        case Qt::Key_Escape:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            closeEditor();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return moveByKey(event->key(), Qt::NoModifier);
        case Qt::Key_Left:
            return noSelection && m_editor->cursorPosition() == 0 &&
                   moveByKey(event->key(), Qt::NoModifier);
        case Qt::Key_Right:
            return noSelection && m_editor->cursorPosition() == m_editor->text().size() &&
                   moveByKey(event->key(), Qt::NoModifier);
        default:
            return false;
    }
}

// Leaving the grid closes the editor; a popup menu or another window taking the focus does not.
void StringGrid::handleEditorFocusOut(const QFocusEvent* event) {
    if (!m_editorOpen || event->reason() == Qt::PopupFocusReason ||
        event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    const QWidget* now = QApplication::focusWidget();
    if (now == this || isAncestorOf(now)) {
        return;
    }
    closeEditor();
}

bool StringGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            return handleEditorKey(static_cast<QKeyEvent*>(event));
        }
        if (event->type() == QEvent::FocusOut) {
            handleEditorFocusOut(static_cast<QFocusEvent*>(event));
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

}  // namespace qd
