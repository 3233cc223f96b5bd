#pragma once

// The rows of a string grid, as a table model that the grid views: cells of Windows-1251 text
// addressed by (column, row), and for each row the identity of the record it shows, if any. A row
// with a record reads its cells from the record source when they are shown, so a listing copies
// identities, not cells; a cell written since the row was listed (typed into, or given back on
// Esc) shows what was written until the row is listed anew. Rows without a record (the caption,
// pinned copies, the continuation row) hold their own texts. Without a source every row shows
// its texts alone.

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/record_source.h"

namespace qd {

class GridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    // The cell's Windows-1251 bytes, as a QByteArray.
    static constexpr int kCellBytesRole = Qt::UserRole + 1;

    explicit GridModel(QObject* parent = nullptr);

    // Rows with a record read from `source` from now on; null: none does.
    void setSource(const RecordSource* source);
    // While the source's records may change on another thread: every row keeps showing what it
    // shows now, reading nothing from the source until one is set again.
    void holdShownCells();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    void setRowCount(int rows);  // new rows are empty and carry no record
    void setColumnCount(int columns);

    // An address outside the rows reads as empty and ignores writes.
    std::string_view cell(int column, int row) const;
    void setCell(int column, int row, std::string_view text);
    std::optional<RecordId> record(int row) const;
    // A row given a record shows that record's cells.
    void setRecord(int row, std::optional<RecordId> id);

    // The rows from `first` on become one row per record, then the continuation row when `more`,
    // or a single empty row when there is neither.
    void listRecords(int first, std::span<const RecordId> ids, bool more);
    // A row of cells copied from its record, for a model without a source.
    struct CopiedRow {
        std::optional<RecordId> id;
        std::vector<std::string> cells;  // by column
    };
    // The rows from `first` on become these.
    void listCopies(int first, std::vector<CopiedRow> rows);
    // The rows from `first` on show these records in this order; the rows after them stay.
    void reorder(int first, std::span<const RecordId> order);
    // The row showing the record `id` names; none when no row shows it.
    std::optional<int> rowOf(RecordId id) const;

    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        std::optional<RecordId> id;
        std::vector<std::string> texts;  // by column; a record row's written cells
        std::vector<bool> written;       // by column, for a record row
    };

    bool inside(int column, int row) const;
    std::string_view sourceCell(const Row& row, int column) const;
    void rowChanged(int row);

    const RecordSource* m_source = nullptr;
    std::vector<Row> m_rows;
    int m_columns = 2;
};

}  // namespace qd
