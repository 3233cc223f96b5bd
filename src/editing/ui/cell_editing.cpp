// Editing in the result grids: each change of a cell goes into its record at once, Esc puts the
// saved text back, and a double-click pins a row or carries the cell into the search input.

#include <QAction>
#include <QLineEdit>

#include "app/main_window.h"
#include "editing/cell_edit.h"
#include "editing/double_click.h"
#include "platform/string_grid.h"
#include "platform/string_grid_rows.h"
#include "platform/text_conversion.h"
#include "search/text_match.h"

namespace qd {

namespace {
constexpr int kEscape = 27;
}  // namespace

// Also called by gridKeyPress to undo an edit. Save is enabled only when writeEditedCell returns
// true.
void TForm1::gridSetEditText(TableKind table, int column, int row, const std::string& text) {
    if (!m_directory) {
        return;
    }
    StringGridRows rows(*grid(table));
    if (writeEditedCell(m_directory->table(table), rows, column, row, text)) {
        m_acSave->setEnabled(true);
    }
}

// One text is kept per table, taken when a cell is selected; Esc in gridKeyPress returns to it,
// however many edits came in between.
void TForm1::gridSelectCell(TableKind table, int column, int row) {
    m_savedCellText[static_cast<std::size_t>(table)] = grid(table)->cell(column, row);
}

void TForm1::gridKeyPress(TableKind table, int key) {
    StringGrid* g = grid(table);
    if (key != kEscape || !g->isEditorOpen()) {
        return;
    }
    const std::string saved = m_savedCellText[static_cast<std::size_t>(table)];
    g->setCell(g->col(), g->row(), saved);
    // The edits were already written to the record as they were typed, so restoring the grid cell
    // is not enough: the saved text takes the same path into the record.
    gridSetEditText(table, g->col(), g->row(), saved);
}

void TForm1::gridDoubleClick(TableKind table) {
    if (!m_directory) {
        return;
    }
    StringGrid* g = grid(table);
    const int column = g->col();
    const std::string text = g->cell(column, g->row());
    // Shift is tested before the search mode, so it pins or unpins in either mode and never
    // changes a search input.
    if (m_lastGridModifiers.testFlag(Qt::ShiftModifier)) {
        StringGridRows rows(*g);
        // A reference, so that the new first data row is remembered for the next pinning of this
        // table.
        int& first = m_firstDataRow[static_cast<std::size_t>(table)];
        const PinnedLayout layout = pinOrUnpin(rows, m_directory->table(table).columnCount, first,
                                               g->row(), g->cellAt(m_lastGridMousePos).row);
        first = layout.firstDataRow;
        g->setFixedRows(first);
        g->setCurrentCell(column, layout.currentRow);
        return;
    }
    if (m_universalSearch) {
        m_fullEd->setText(fromCp1251(searchLineWithCell(toCp1251(m_fullEd->text()), text)));
        return;
    }
    QLineEdit* number = detailEdit(table, 0);
    // A complete number is cleared before the cell's text goes in, so that the two do not stand
    // side by side; a partly typed number stays.
    if (IsCompleteNumber(toCp1251(number->text()), m_directory->header.numberLength())) {
        setEditQuietly(number, QString());
    }
    // A column without a detail field fills nothing, though the number may have been cleared by
    // then.
    if (const auto field = detailFieldOfColumn(m_directory->table(table).fields, column)) {
        detailEdit(table, *field)->setText(fromCp1251(text));
    }
}

}  // namespace qd
