#include "editing/double_click.h"

namespace qd {

namespace {

// The cells of columns 1..lastColumn; the record too unless the copy is a pinned one.
void copyRow(GridRows& grid, int from, int to, int lastColumn, bool withRecord) {
    // Copied first: a cell's view need not survive a write to the grid.
    for (int column = 1; column <= lastColumn; ++column) {
        grid.setCell(column, to, std::string(grid.cell(column, from)));
    }
    grid.setRecord(to, withRecord ? grid.record(from) : std::nullopt);
}

// The copy goes directly under the earlier pinned rows; the listed rows move down by one.
PinnedLayout pin(GridRows& grid, int columnCount, int firstDataRow, int currentRow) {
    const int oldLast = grid.rowCount() - 1;
    grid.setRowCount(grid.rowCount() + 1);
    for (int row = oldLast; row >= firstDataRow; --row) {
        copyRow(grid, row, row + 1, columnCount, true);
    }
    const int movedCurrent = currentRow + 1;
    copyRow(grid, movedCurrent, firstDataRow, columnCount, false);
    return {firstDataRow + 1, movedCurrent};
}

PinnedLayout unpin(GridRows& grid, int columnCount, int firstDataRow, int currentRow,
                   int pinnedRow) {
    const int rows = grid.rowCount();
    for (int row = pinnedRow + 1; row < rows; ++row) {
        copyRow(grid, row, row - 1, columnCount, true);
    }
    grid.setRowCount(rows - 1);
    return {firstDataRow - 1, currentRow - 1};
}

}  // namespace

PinnedLayout pinOrUnpin(GridRows& grid, int columnCount, int firstDataRow, int currentRow,
                        int rowUnderMouse) {
    // The caption row, a point outside the cells and the listed rows all pin.
    if (rowUnderMouse <= 0 || rowUnderMouse >= firstDataRow) {
        return pin(grid, columnCount, firstDataRow, currentRow);
    }
    return unpin(grid, columnCount, firstDataRow, currentRow, rowUnderMouse);
}

std::string searchLineWithCell(std::string_view line, std::string_view cell) {
    std::string result(line);
    if (!result.empty()) {
        result += ' ';
    }
    result += cell;
    return result;
}

std::optional<std::size_t> detailFieldOfColumn(const FieldTables& fields, int column) {
    if (column < 1 || column >= static_cast<int>(fields.fieldOfColumn.size())) {
        return std::nullopt;
    }
    const auto field = static_cast<std::size_t>(fields.fieldOfColumn[column]);
    if (field >= fields.columnOfField.size() || fields.columnOfField[field] != column) {
        return std::nullopt;
    }
    return field;
}

}  // namespace qd
