// Where rows and columns lie in the viewport, hit tests and the scroll bars.

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

#include "window/platform/string_grid.h"

namespace qd {

namespace {

// How far from a column edge a press still grabs it.
constexpr int kResizeGrab = 3;

}  // namespace

// The fixed column always has its line, unless it has no width at all.
int StringGrid::fixedColExtent() const {
    const int width = m_colWidths[0];
    return width > 0 ? width + 1 : 0;
}

// The step from this column's left edge to the next one's. With vertical lines on, a column of
// width 0 still takes 1 pixel; the fixed column ignores that option.
int StringGrid::colExtent(int col) const {
    if (col < kFixedCols) {
        return fixedColExtent();
    }
    return shownColWidth(col) + (testOption(Option::VertLines) ? 1 : 0);
}

// Adds up the set widths, not the shown ones, so the stretch that shownColWidth() gives the last
// column is left out. In a viewport wider than the columns the result is therefore smaller than
// what is painted.
int StringGrid::columnsExtent() const {
    int extent = fixedColExtent();
    for (int col = kFixedCols; col < m_colCount; ++col) {
        extent += colWidth(col) + (testOption(Option::VertLines) ? 1 : 0);
    }
    return extent;
}

// Gives -1 when no scrolling column has a width; shownColWidth() then finds no match and stretches
// nothing.
int StringGrid::lastVisibleCol() const {
    for (int col = m_colCount - 1; col >= kFixedCols; --col) {
        if (colWidth(col) > 0) {
            return col;
        }
    }
    return -1;
}

// The last column with a width takes the room up to the viewport's right edge; its own width is
// the least it shows.
int StringGrid::shownColWidth(int col) const {
    const int width = colWidth(col);
    if (col < kFixedCols || col != lastVisibleCol()) {
        return width;
    }
    // Starts with the column's own line, then adds the other columns. With a viewport of 300, a
    // fixed extent of 21, lines on and one other column of 100, used is 21 + 1 + 101 = 123, so the
    // column shows at least 177 pixels.
    int used = fixedColExtent() + (testOption(Option::VertLines) ? 1 : 0);
    for (int k = kFixedCols; k < m_colCount; ++k) {
        // Skipping col keeps this from calling itself without end: colExtent() comes back to
        // shownColWidth(), which returns early for a column that is not the last visible one.
        used += k == col ? 0 : colExtent(k);  // columns of width 0 after it may have lines
    }
    return std::max(width, viewport()->width() - used);
}

int StringGrid::scrollingRowExtent() const {
    return m_rowHeight + (testOption(Option::HorzLines) ? 1 : 0);
}

int StringGrid::topRow() const {
    const int top = m_fixedRows + verticalScrollBar()->value();
    // The bar's value can lag behind a changed row count, hence the clamp. std::clamp needs its
    // bounds in order, so there must be at least one row after the fixed ones.
    return std::clamp(top, m_fixedRows, m_rowCount - 1);
}

int StringGrid::fullyVisibleRows() const {
    // A row cut off at the bottom does not count: 179 pixels of room and rows of 18 give 9. The
    // minimum of 1 keeps paging and scrolling moving in a very low viewport.
    return std::max(1, (viewport()->height() - fixedHeight()) / scrollingRowExtent());
}

int StringGrid::colLeft(int col) const {
    if (col < kFixedCols) {
        return 0;
    }
    // A scrolled column can start left of the fixed column's edge, even at a negative x; callers
    // compare with fixedColExtent() to see what is covered.
    int left = fixedColExtent() - horizontalScrollBar()->value();
    for (int k = kFixedCols; k < col; ++k) {
        left += colExtent(k);
    }
    return left;
}

QRect StringGrid::cellRect(int col, int row) const {
    if (!isInside(col, row)) {
        return {};
    }
    // Not cut to the view: a scrolling row above topRow() gets a top smaller than fixedHeight(),
    // so its rectangle lies over the fixed rows or above the viewport. The grid lines are not part
    // of the rectangle.
    const int top = row < m_fixedRows ? row * fixedRowExtent()
                                      : fixedHeight() + (row - topRow()) * scrollingRowExtent();
    return QRect(colLeft(col), top, shownColWidth(col), m_rowHeight);
}

// A line belongs to the cell before it.
GridCell StringGrid::cellAt(QPoint pos) const {
    // Also keeps negative coordinates out of the divisions below, which would round them towards
    // row 0.
    if (!viewport()->rect().contains(pos)) {
        return {};
    }
    const int row = pos.y() < fixedHeight()
                        ? pos.y() / fixedRowExtent()
                        : topRow() + (pos.y() - fixedHeight()) / scrollingRowExtent();
    if (row >= m_rowCount) {
        return {};
    }
    if (pos.x() < fixedColExtent()) {
        return {0, row};
    }
    // Undoes the scroll offset of colLeft(), so x counts from the left edge of the first scrolling
    // column; the loop then takes off one column at a time.
    int x = pos.x() - fixedColExtent() + horizontalScrollBar()->value();
    for (int col = kFixedCols; col < m_colCount; ++col) {
        if (x < colExtent(col)) {
            return {col, row};
        }
        x -= colExtent(col);
    }
    return {};
}

// Scanning from the right lets a column dragged down to nothing be widened again.
int StringGrid::resizeEdgeAt(QPoint pos) const {
    // Edges can be grabbed only at the height of the fixed rows, and not where a scrolled column
    // lies under the fixed one.
    if (pos.y() < 0 || pos.y() >= fixedHeight() || pos.x() < fixedColExtent()) {
        return -1;
    }
    for (int col = m_colCount - 1; col >= kFixedCols; --col) {
        const int edge = colLeft(col) + shownColWidth(col);
        if (std::abs(pos.x() - edge) <= kResizeGrab) {
            return col;
        }
    }
    return -1;
}

void StringGrid::updateScrollBars() {
    const int visibleRows = fullyVisibleRows();
    // The vertical bar counts rows, not pixels. With 100 rows, 1 fixed and 9 visible the maximum
    // is 90; topRow() is then 91 and rows 91 to 99 fill the view.
    verticalScrollBar()->setRange(0, std::max(0, m_rowCount - m_fixedRows - visibleRows));
    verticalScrollBar()->setPageStep(visibleRows);

    int contentWidth = 0;
    for (int col = kFixedCols; col < m_colCount; ++col) {
        // The stretched last column counts at its shown width. When the set widths leave room, the
        // sum equals visibleWidth and the range becomes 0.
        contentWidth += colExtent(col);
    }
    const int visibleWidth = std::max(1, viewport()->width() - fixedColExtent());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - visibleWidth));
    horizontalScrollBar()->setPageStep(visibleWidth);
    m_scrollBarsStale = false;
}

void StringGrid::scrollIntoView(GridCell cell) {
    // setValue() holds a value within the bar's range, so a range from before a change could stop
    // the scroll short.
    if (m_scrollBarsStale) {
        updateScrollBars();
    }
    if (cell.row >= m_fixedRows) {
        const int top = topRow();
        const int visibleRows = fullyVisibleRows();
        if (cell.row < top) {
            verticalScrollBar()->setValue(cell.row - m_fixedRows);
        } else if (cell.row >= top + visibleRows) {
            // Makes the cell's row the last full one: row 20 with 1 fixed and 9 visible rows gives
            // 11, so rows 12 to 20 are shown.
            verticalScrollBar()->setValue(cell.row - m_fixedRows - visibleRows + 1);
        }
    }
    if (cell.col >= kFixedCols) {
        const int left = colLeft(cell.col);
        const int overRight = left + shownColWidth(cell.col) - viewport()->width();
        const int roomLeft = left - fixedColExtent();
        QScrollBar* bar = horizontalScrollBar();
        if (roomLeft < 0) {
            bar->setValue(bar->value() + roomLeft);
        } else if (overRight > 0) {
            // A column wider than the room beside the fixed one cannot be shown whole, so its left
            // edge wins: with 80 pixels over and 30 to spare on the left, the scroll is 30.
            bar->setValue(bar->value() + std::min(overRight, roomLeft));
        }
    }
}

}  // namespace qd
