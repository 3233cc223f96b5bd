#pragma once

// A result grid held as rows of cells, for tests of the editing rules. The record a row carries is
// written into its column 0 as its number and its position, "number:position" (empty for none),
// so that a test's rows read as the grid shows them to the rules.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editing/grid_rows.h"
#include "store/decimal.h"

namespace qd::test {

using Row = std::vector<std::string>;

class VectorGrid final : public GridRows {
public:
    // Every row holds the record cell and one cell per column.
    explicit VectorGrid(std::vector<Row> rows) : rows(std::move(rows)) {}

    int rowCount() const override { return static_cast<int>(rows.size()); }
    void setRowCount(int count) override {
        rows.resize(static_cast<std::size_t>(count), Row(rows.empty() ? 1 : rows.front().size()));
    }
    std::string_view cell(int column, int row) const override {
        return inside(column, row) ? std::string_view(at(column, row)) : std::string_view();
    }
    void setCell(int column, int row, std::string_view text) override {
        if (inside(column, row)) {
            rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
        }
    }

    std::optional<RecordId> record(int row) const override {
        const std::string_view text = cell(0, row);
        const std::size_t colon = text.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        const std::int64_t number = decimalOrMinusOne(text.substr(0, colon));
        const std::int64_t position = decimalOrMinusOne(text.substr(colon + 1));
        if (number < 0 || number > UINT32_MAX || position < 0 || position > UINT32_MAX) {
            return std::nullopt;
        }
        return RecordId{static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(position)};
    }
    void setRecord(int row, std::optional<RecordId> id) override {
        setCell(0, row, id ? locator(*id) : std::string());
    }

    static std::string locator(RecordId id) {
        return std::to_string(id.number) + ":" + std::to_string(id.hint);
    }

    std::vector<Row> rows;

private:
    bool inside(int column, int row) const {
        return row >= 0 && row < rowCount() && column >= 0 &&
               column < static_cast<int>(rows[static_cast<std::size_t>(row)].size());
    }
    const std::string& at(int column, int row) const {
        return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
};

}  // namespace qd::test
