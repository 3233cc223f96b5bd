#include "window/platform/string_grid.h"

#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

#include "window/platform/string_grid_accessibility.h"

namespace qd {

StringGrid::StringGrid(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_cells(static_cast<std::size_t>(m_rowCount * m_colCount)),
      m_records(static_cast<std::size_t>(m_rowCount)),
      m_colWidths(static_cast<std::size_t>(m_colCount), kDefaultColWidth),
      m_options(Option::HorzLines | Option::VertLines | Option::RangeSelect) {
    m_colWidths[0] = 0;  // the locator column stays out of sight
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    viewport()->setMouseTracking(true);  // the sizing cursor over column edges
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(kDefaultColWidth / 4);

    m_editor = new QLineEdit(viewport());
    m_editor->setFrame(false);
    m_editor->setContextMenuPolicy(Qt::NoContextMenu);  // the grid's popup serves the editor too
    m_editor->hide();
    m_editor->installEventFilter(this);
    connect(m_editor, &QLineEdit::textEdited, this, &StringGrid::onEditorEdited);
    installStringGridAccessibility();
}

StringGrid::~StringGrid() = default;

bool StringGrid::isInside(int col, int row) const {
    return col >= 0 && col < m_colCount && row >= 0 && row < m_rowCount;
}

std::size_t StringGrid::cellIndex(int col, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_colCount) +
           static_cast<std::size_t>(col);
}

void StringGrid::setRowCount(int rows) {
    rows = std::max(1, rows);
    if (rows == m_rowCount) {
        return;
    }
    m_rowCount = rows;
    m_fixedRows = std::min(m_fixedRows, rows - 1);
    m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_colCount));
    m_records.resize(static_cast<std::size_t>(rows));
    structureChanged();
}

void StringGrid::setColCount(int cols) {
    cols = std::max(kFixedCols + 1, cols);
    if (cols == m_colCount) {
        return;
    }
    std::vector<std::string> cells(static_cast<std::size_t>(m_rowCount) *
                                   static_cast<std::size_t>(cols));
    const int kept = std::min(cols, m_colCount);
    for (int row = 0; row < m_rowCount; ++row) {
        for (int col = 0; col < kept; ++col) {
            cells[static_cast<std::size_t>(row * cols + col)] =
                std::move(m_cells[cellIndex(col, row)]);
        }
    }
    m_cells = std::move(cells);
    m_colCount = cols;
    m_colWidths.resize(static_cast<std::size_t>(cols), kDefaultColWidth);
    structureChanged();
}

void StringGrid::setFixedRows(int rows) {
    rows = std::clamp(rows, 0, m_rowCount - 1);
    if (rows == m_fixedRows) {
        return;
    }
    m_fixedRows = rows;
    structureChanged();
}

// The editor's cell may have vanished or become fixed; the current cell and the anchor move
// back into the scrolling cells without raising selectCell.
void StringGrid::structureChanged() {
    ++m_structureVersion;
    if (m_editorOpen && !isSelectable(m_current.col, m_current.row)) {
        m_editorOpen = false;
        m_editor->hide();
    }
    m_current = clampToScrollingCells(m_current);
    m_anchor = clampToScrollingCells(m_anchor);
    layoutChanged();
    notifyAccessibleReset(*this);
    emit currentCellChanged();  // the row under it may show another record now
}

void StringGrid::layoutChanged() {
    if (!isVisible()) {
        m_scrollBarsStale = true;
        return;
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

const std::string& StringGrid::cell(int col, int row) const {
    static const std::string kEmpty;
    return isInside(col, row) ? m_cells[cellIndex(col, row)] : kEmpty;
}

std::optional<RecordId> StringGrid::record(int row) const {
    return row >= 0 && row < m_rowCount ? m_records[static_cast<std::size_t>(row)] : std::nullopt;
}

void StringGrid::setRecord(int row, std::optional<RecordId> id) {
    if (row >= 0 && row < m_rowCount) {
        m_records[static_cast<std::size_t>(row)] = id;
    }
}

void StringGrid::setCell(int col, int row, std::string_view text) {
    if (!isInside(col, row)) {
        return;
    }
    m_cells[cellIndex(col, row)].assign(text);
    if (m_editorOpen && GridCell{col, row} == m_current) {
        showEditorText(m_editor->cursorPosition());
    }
    if (isVisible()) {
        viewport()->update(cellRect(col, row));
    }
}

int StringGrid::colWidth(int col) const {
    return col >= 0 && col < m_colCount ? m_colWidths[static_cast<std::size_t>(col)] : 0;
}

void StringGrid::setColWidth(int col, int width) {
    if (col < 0 || col >= m_colCount) {
        return;
    }
    m_colWidths[static_cast<std::size_t>(col)] = std::max(0, width);
    layoutChanged();
}

void StringGrid::setDefaultRowHeight(int height) {
    m_rowHeight = std::max(1, height);
    layoutChanged();
}

void StringGrid::setOptions(Options options) {
    m_options = options;
    if (!testOption(Option::Editing)) {
        closeEditor();
    }
    if (!testOption(Option::RangeSelect)) {
        m_anchor = m_current;
    }
    layoutChanged();
}

void StringGrid::setOption(Option option, bool on) {
    setOptions(on ? m_options | option : m_options & ~Options(option));
}

QRect StringGrid::selection() const {
    return QRect(
        QPoint(std::min(m_anchor.col, m_current.col), std::min(m_anchor.row, m_current.row)),
        QPoint(std::max(m_anchor.col, m_current.col), std::max(m_anchor.row, m_current.row)));
}

void StringGrid::setDrawCellHandler(DrawCellHandler handler) {
    m_drawCell = std::move(handler);
    invalidate();
}

void StringGrid::invalidate() {
    viewport()->update();
}

}  // namespace qd
