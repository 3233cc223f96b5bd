/*
 * Answers a view's questions about cells by choosing, cell by cell, between the record source and
 * the texts stored in the row. The choice is made in cell(), which data() goes through, and rests
 * on three things: the row's record, the source and the cell's written flag. A changed listing,
 * source or column count resets the model, a changed row count is announced as inserted or removed
 * rows, and changed cells go out through dataChanged. After holdShownCells() the rows live on
 * stored texts until setSource() is called again.
 */
#include "window/platform/grid_model.h"

#include <algorithm>

#include "search/record_cells.h"
#include "window/platform/text_conversion.h"

namespace qd {

// Two blank rows to begin with, beside the two columns that m_columns starts with.
GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent), m_rows(2) {}

void GridModel::setSource(const RecordSource* source) {
    // A reset, since each row with a record may now read differently. The written flags are left
    // alone, so cells typed into keep their text under the new source.
    beginResetModel();
    m_source = source;
    endResetModel();
}

void GridModel::holdShownCells() {
    // Nothing is read from a source already, so a second call in a row changes nothing.
    if (m_source == nullptr) {
        return;
    }
    const auto columns = static_cast<std::size_t>(m_columns);
    for (Row& row : m_rows) {
        // A row without a record already shows its stored texts.
        if (!row.id) {
            continue;
        }
        row.texts.resize(columns);
        row.written.resize(columns, false);
        for (std::size_t column = 0; column < columns; ++column) {
            if (!row.written[column]) {
                // The copy is not flagged as written, so the cell reads from the source again once
                // one is set. sourceCell goes through m_source, which is why the pointer is
                // cleared after the loop.
                row.texts[column] = sourceCell(row, static_cast<int>(column));
            }
        }
    }
    m_source = nullptr;  // the same texts shown: nothing for a view to repaint
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children in a table, and Qt expects 0 for a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

void GridModel::setRowCount(int rows) {
    const int now = rowCount();
    rows = std::max(0, rows);
    if (rows > now) {
        // Qt takes the first and last new row, both included, before the rows change: from 2 rows
        // to 5 it is told 2 to 4, and back from 5 to 2 it is told 2 to 4 as well.
        beginInsertRows({}, now, rows - 1);
        m_rows.resize(static_cast<std::size_t>(rows));
        endInsertRows();
    } else if (rows < now) {
        beginRemoveRows({}, rows, now - 1);
        m_rows.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
    }
}

void GridModel::setColumnCount(int columns) {
    columns = std::max(0, columns);
    if (columns == m_columns) {
        return;
    }
    beginResetModel();
    // The rows' stored texts are not resized here: cell() reads a missing one as empty, and
    // setCell() makes room when it writes.
    m_columns = columns;
    endResetModel();
}

bool GridModel::inside(int column, int row) const {
    return column >= 0 && column < m_columns && row >= 0 && row < rowCount();
}

// Needs a row with a record and a source that is not null; both callers check first. Column 0
// belongs to no record field and reads as empty, as does a record that the source cannot read.
std::string_view GridModel::sourceCell(const Row& row, int column) const {
    if (column < 1) {
        return {};
    }
    const auto record = m_source->read(*row.id);
    return record ? recordCell(record->text, column, m_source->columnCount()) : std::string_view();
}

std::string_view GridModel::cell(int column, int row) const {
    if (!inside(column, row)) {
        return {};
    }
    const Row& at = m_rows[static_cast<std::size_t>(row)];
    const auto c = static_cast<std::size_t>(column);
    // A freshly listed row has no flags at all, so an index past their end counts as not written.
    if (at.id && m_source != nullptr && (c >= at.written.size() || !at.written[c])) {
        return sourceCell(at, column);
    }
    return c < at.texts.size() ? std::string_view(at.texts[c]) : std::string_view();
}

void GridModel::setCell(int column, int row, std::string_view text) {
    if (!inside(column, row)) {
        return;
    }
    Row& at = m_rows[static_cast<std::size_t>(row)];
    const auto columns = static_cast<std::size_t>(m_columns);
    // Texts and flags are resized together wherever they are made, so testing one length is
    // enough. A listed record row gets its storage here, at its first write.
    if (at.texts.size() < columns) {
        at.texts.resize(columns);
        at.written.resize(columns, false);
    }
    at.texts[static_cast<std::size_t>(column)].assign(text);
    at.written[static_cast<std::size_t>(column)] = true;
    const QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
}

std::optional<RecordId> GridModel::record(int row) const {
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)].id : std::nullopt;
}

void GridModel::setRecord(int row, std::optional<RecordId> id) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    Row& at = m_rows[static_cast<std::size_t>(row)];
    // Compared before the id is replaced. The new id is stored even for the same record, to keep
    // its hint, but the written cells then stay as they are.
    const bool sameRecord = at.id && id && at.id->names(*id);
    at.id = id;
    if (sameRecord) {
        return;  // a new hint shows the same cells
    }
    // A different record must not show what was typed over the last one. A row that loses its
    // record keeps its stored texts and shows those.
    if (id) {
        std::fill(at.written.begin(), at.written.end(), false);
    }
    rowChanged(row);
}

void GridModel::rowChanged(int row) {
    // The last column is m_columns - 1, kept from going below 0 when there are no columns.
    emit dataChanged(index(row, 0), index(row, std::max(0, m_columns - 1)));
}

void GridModel::listRecords(int first, std::span<const RecordId> ids, bool more) {
    beginResetModel();
    // Rows above `first` are kept, and blank ones are added if there are fewer. With first = 1,
    // three ids and `more`, the model ends with 1 + 3 + 1 = 5 rows.
    m_rows.resize(static_cast<std::size_t>(std::max(0, first)));
    for (const RecordId id : ids) {
        m_rows.push_back({id, {}, {}});
    }
    if (more) {
        const auto columns = static_cast<std::size_t>(m_columns);
        m_rows.push_back({std::nullopt,
                          std::vector<std::string>(columns, std::string(kContinuationCell)),
                          std::vector<bool>(columns, true)});
    } else if (ids.empty()) {
        m_rows.emplace_back();
    }
    endResetModel();
}

void GridModel::listCopies(int first, std::vector<CopiedRow> rows) {
    beginResetModel();
    m_rows.resize(static_cast<std::size_t>(std::max(0, first)));
    for (CopiedRow& row : rows) {
        // Sized before the cells are moved away. Flagging them as written makes the copies show
        // even if a source is set.
        std::vector<bool> written(row.cells.size(), true);
        m_rows.push_back({row.id, std::move(row.cells), std::move(written)});
    }
    endResetModel();
}

void GridModel::reorder(int first, std::span<const RecordId> order) {
    // Cut off at the model's end: with 10 rows, first = 2 and 20 ids, last is min(10, 22) - 1 = 9.
    // An empty order gives last = first - 1, and nothing happens. `first` must not be negative.
    const int last = std::min(rowCount(), first + static_cast<int>(order.size())) - 1;
    for (int row = first; row <= last; ++row) {
        m_rows[static_cast<std::size_t>(row)] = {
            order[static_cast<std::size_t>(row - first)], {}, {}};
    }
    if (first <= last) {
        // The row count is unchanged, so no reset is needed, and a view can keep its selection and
        // scroll position.
        emit dataChanged(index(first, 0), index(last, std::max(0, m_columns - 1)));
    }
}

std::optional<int> GridModel::rowOf(RecordId id) const {
    // Searched from the top, so a record shown in two rows is found at the upper one.
    const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                    [id](const Row& row) { return row.id && row.id->names(id); });
    if (found == m_rows.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - m_rows.begin());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const std::string_view text = cell(index.column(), index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return fromCp1251(text);
        case kCellBytesRole:
            // A deep copy, so the bytes do not depend on the row or the source afterwards.
            return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        default:
            return {};
    }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || (role != Qt::EditRole && role != kCellBytesRole)) {
        return false;
    }
    if (role == Qt::EditRole) {
        // Typed text passes through Windows-1251, while kCellBytesRole stores its bytes
        // unconverted. setCell emits dataChanged for both.
        setCell(index.column(), index.row(), toCp1251(value.toString()));
    } else {
        const QByteArray bytes = value.toByteArray();
        setCell(index.column(), index.row(), std::string_view(bytes.data(), bytes.size()));
    }
    return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                           : Qt::NoItemFlags;
}

}  // namespace qd
