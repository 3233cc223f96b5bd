/*
 * Passes the row interface of the editing rules straight on to a GridModel, so edits made through
 * it signal the views and follow the model's handling of addresses outside the grid.
 */
#pragma once

// A grid model seen as the rows that the editing rules work on.

#include "editing/grid_rows.h"
#include "window/platform/grid_model.h"

namespace qd {

class GridModelRows final : public GridRows {
public:
    explicit GridModelRows(GridModel& model) : m_model(model) {}

    int rowCount() const override { return m_model.rowCount(); }
    void setRowCount(int rows) override { m_model.setRowCount(rows); }
    std::string_view cell(int column, int row) const override { return m_model.cell(column, row); }
    void setCell(int column, int row, std::string_view text) override {
        m_model.setCell(column, row, text);
    }
    std::optional<RecordId> record(int row) const override { return m_model.record(row); }
    void setRecord(int row, std::optional<RecordId> id) override { m_model.setRecord(row, id); }

private:
    // Not owned: the model must outlive this adapter.
    GridModel& m_model;
};

}  // namespace qd
