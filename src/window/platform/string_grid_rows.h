/*
 * Lets editing rules written against GridRows read and change the rows of a StringGrid. Calls go
 * straight through to the grid and no copy of the rows is kept, so both sides see the same state.
 */
#pragma once

// A string grid seen as the rows that the editing rules work on.

#include "editing/grid_rows.h"
#include "window/platform/string_grid.h"

namespace qd {

class StringGridRows final : public GridRows {
public:
    explicit StringGridRows(StringGrid& grid) : m_grid(grid) {}

    int rowCount() const override { return m_grid.rowCount(); }
    void setRowCount(int rows) override { m_grid.setRowCount(rows); }
    std::string_view cell(int column, int row) const override { return m_grid.cell(column, row); }
    void setCell(int column, int row, std::string_view text) override {
        m_grid.setCell(column, row, text);
    }
    std::optional<RecordId> record(int row) const override { return m_grid.record(row); }
    void setRecord(int row, std::optional<RecordId> id) override { m_grid.setRecord(row, id); }

private:
    // Held by reference and not owned: the grid must outlive this object.
    StringGrid& m_grid;
};

}  // namespace qd
