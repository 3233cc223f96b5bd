#pragma once

// A result grid as the editing rules see it: rows of Windows-1251 cells addressed by column and
// row. Columns 1..N hold the table's values (column 0, the locator column, shows nothing); row 0
// is the caption row, the pinned rows follow it, and the listed rows start at the first data row.
// Each row carries the identity of the record it shows, none for the caption row, pinned rows, the
// continuation row and the empty row of a search without result.

#include <optional>
#include <string_view>

#include "store/record_id.h"

namespace qd {

// A cell address; both parts are -1 for a point outside the cells.
struct CellAddress {
    int column = -1;
    int row = -1;
    friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

class GridRows {
public:
    virtual ~GridRows() = default;
    virtual int rowCount() const = 0;
    virtual void setRowCount(int rows) = 0;
    // An address outside the grid reads as empty.
    virtual std::string_view cell(int column, int row) const = 0;
    virtual void setCell(int column, int row, std::string_view text) = 0;
    // An address outside the grid holds no record and ignores writes.
    virtual std::optional<RecordId> record(int row) const = 0;
    virtual void setRecord(int row, std::optional<RecordId> id) = 0;
};

}  // namespace qd
