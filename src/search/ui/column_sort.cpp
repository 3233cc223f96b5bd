// A press on a grid: remembered for the popup menu and the double-click, and in the caption row
// the order of the listed rows by the column pressed.

#include <QTabWidget>
#include <functional>

#include "app/main_window.h"
#include "platform/locale_collation.h"
#include "platform/string_grid.h"
#include "search/record_cells.h"
#include "search/sort_keys.h"

namespace qd {

void TForm1::gridMouseDown(StringGrid* g, Qt::MouseButton button, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers, QPoint pos) {
    m_lastGridMousePos = pos;
    if (button == Qt::LeftButton) {
        const GridCell cell = g->cellAt(pos);
        if (cell.row == 0 && cell.col >= 0 && cell.col < g->colCount()) {
            SortByColumn(cell.col);
        }
    }
    m_lastGridModifiers = modifiers;
    m_lastGridButtons = buttons;
}

// Rows are written again from the store in the new order, so every cell shows the stored text.
void TForm1::SortByColumn(int column) {
    const TableKind table = activeTable();
    StringGrid* g = grid(table);
    const int first = m_firstDataRow[static_cast<std::size_t>(table)];
    if (!m_directory || g->rowCount() < first + 2) {
        return;
    }
    std::vector<SortRow> rows;
    rows.reserve(static_cast<std::size_t>(g->rowCount() - first));
    for (int row = first; row < g->rowCount(); ++row) {
        rows.push_back({g->cell(0, row), g->cell(column, row)});
    }
    const RussianCollation collation;
    const std::vector<std::uint32_t> order = sortedPositions(rows, std::cref(collation));
    const Table& records = m_directory->table(table);
    for (std::size_t i = 0; i < order.size(); ++i) {
        listRecord(*g, records, first + static_cast<int>(i), order[i]);
    }
}

}  // namespace qd
