// Painting: only the cells in view are converted to Unicode and drawn.

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <vector>

#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"

namespace qd {

namespace {

// The cell text starts this far right of and below the cell's top-left corner.
constexpr int kTextInset = 2;

struct ColumnSpan {
    int col;
    int left;
};

}  // namespace

// Fixed cells keep both flags unset, even where the selection covers them. The current cell also
// counts as focused while the editor has the focus, so its look does not change when editing
// begins.
CellDrawState StringGrid::drawState(GridCell cell) const {
    CellDrawState state;
    state.fixed = cell.row < m_fixedRows || cell.col < kFixedCols;
    if (!state.fixed) {
        state.selected = selection().contains(cell.col, cell.row);
        state.focused = cell == m_current && (hasFocus() || m_editor->hasFocus());
    }
    return state;
}

void StringGrid::paintCell(QPainter& painter, GridCell cell, const QRect& rect) {
    const CellDrawState state = drawState(cell);
    const QPalette& colours = palette();
    // Set before the handler is called, so that m_drawCell starts with the pen that suits the
    // cell's state.
    painter.setPen(
        colours.color(state.selected ? QPalette::HighlightedText : QPalette::ButtonText));
    if (m_drawCell) {
        // Keeps a handler's drawing out of neighbouring cells; the clip is dropped afterwards
        // because the same painter goes on to other cells and the lines.
        painter.setClipRect(rect);
        m_drawCell(painter, cell, rect, state);
        painter.setClipping(false);
        return;
    }
    // The whole rectangle is filled, which is what lets the fixed column, painted last, hide the
    // scrolled cells beneath it.
    painter.fillRect(rect, colours.color(state.selected ? QPalette::Highlight : QPalette::Button));
    painter.drawText(rect.adjusted(kTextInset, kTextInset, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     fromCp1251(m_model->cell(cell.col, cell.row)));
}

void StringGrid::paintGridLines(QPainter& painter, int lastRow) {
    // The first y below lastRow, where the vertical lines end. With top row 5 and last row 7 it is
    // fixedHeight() plus three row extents.
    const int bottom = lastRow < m_fixedRows
                           ? (lastRow + 1) * fixedRowExtent()
                           : fixedHeight() + (lastRow - topRow() + 1) * scrollingRowExtent();
    const int right = colLeft(m_colCount - 1) + colExtent(m_colCount - 1);
    std::vector<QLine> lines;
    if (fixedColExtent() > 0) {
        lines.emplace_back(fixedColExtent() - 1, 0, fixedColExtent() - 1, bottom - 1);
    }
    if (testOption(Option::VertLines)) {
        int x = colLeft(kFixedCols);
        for (int col = kFixedCols; col < m_colCount && x < viewport()->width(); ++col) {
            x += colExtent(col);
            // A line whose column ends under the fixed column is left out, as the lines are drawn
            // after the cells and would show on top of it.
            if (x > fixedColExtent()) {
                lines.emplace_back(x - 1, 0, x - 1, bottom - 1);
            }
        }
    }
    // Fixed rows get their lines whatever HorzLines says; only the scrolling rows below depend on
    // it.
    for (int row = 0; row < m_fixedRows; ++row) {
        const int y = (row + 1) * fixedRowExtent() - 1;
        lines.emplace_back(0, y, right - 1, y);
    }
    if (testOption(Option::HorzLines)) {
        // Each line takes the last pixel of its row's extent, the one that cellRect() leaves free.
        for (int y = fixedHeight() + scrollingRowExtent() - 1; y < bottom;
             y += scrollingRowExtent()) {
            lines.emplace_back(0, y, right - 1, y);
        }
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
}

void StringGrid::paintEvent(QPaintEvent* event) {
    // Comes before anything is measured, so that the geometry read below does not predate the held
    // changes.
    layOutHeldChanges();
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int viewWidth = viewport()->width();
    const int viewHeight = viewport()->height();

    // Scrolling columns first, so that the fixed column covers any that scroll under it.
    std::vector<ColumnSpan> columns;
    for (int col = kFixedCols, left = colLeft(col); col < m_colCount && left < viewWidth; ++col) {
        // Leaves out columns that have scrolled wholly under the fixed one; one that is partly
        // covered stays.
        if (left + colExtent(col) > fixedColExtent()) {
            columns.push_back({col, left});
        }
        left += colExtent(col);
    }
    columns.push_back({0, 0});

    const auto paintRow = [&](int row, int top) {
        // QRect::bottom() is the last row of pixels inside, hence the + 1: an area from 40, 20
        // high, has bottom 59, so a row starting at 59 is painted and one at 60 is not.
        if (top >= area.bottom() + 1 || top + m_rowHeight <= area.top()) {
            return;
        }
        for (const ColumnSpan& span : columns) {
            const QRect rect(span.left, top, shownColWidth(span.col), m_rowHeight);
            // The empty check also drops columns of width 0, the fixed one included.
            if (!rect.isEmpty() && rect.intersects(area)) {
                paintCell(painter, {span.col, row}, rect);
            }
        }
    };
    // With no scrolling row in view the lines end at the fixed rows; without fixed rows either it
    // stays -1 and no lines are drawn.
    int lastRow = m_fixedRows - 1;
    for (int row = 0; row < m_fixedRows; ++row) {
        paintRow(row, row * fixedRowExtent());
    }
    for (int row = topRow(), top = fixedHeight(); row < m_rowCount && top < viewHeight;
         ++row, top += scrollingRowExtent()) {
        paintRow(row, top);
        // Counts rows in view even when paintRow() skipped them, so the lines are laid out for the
        // whole view and not just the repainted area.
        lastRow = row;
    }
    if (lastRow >= 0) {
        paintGridLines(painter, lastRow);
    }
}

}  // namespace qd
