/*
 * Shows records from many towns, whose tables may have different columns, in one grid. Both list()
 * overloads reduce their results to Shown rows; listShown() then settles the columns, copies the
 * cells into the model and notes each row's town and number. currentRecord() uses that note to
 * lead from a grid row back to its record. Row 0 holds the captions, column 1 the town, and the
 * fields start at column 2.
 */
#include "window/towns/town_result_grid.h"

#include <algorithm>

#include "search/record_cells.h"
#include "search/town_columns.h"
#include "source/local_source.h"
#include "store/cp1251.h"
#include "window/platform/grid_column_widths.h"
#include "window/platform/string_grid.h"

namespace qd {
namespace {

constexpr int kTownColumn = 1;
constexpr int kFirstFieldColumn = 2;
constexpr int kTownColumnWidth = 110;  // in the stored widths' units
constexpr std::string_view kTownCaption = "Город";

// A field's width as the first town showing it stores it, shown in `font` as the main window
// shows it.
int fieldWidth(const QFont& font, TableKind kind, const TownList& towns, int field) {
    // Towns not loaded are null and are passed over; when no loaded town shows the field, the
    // grid's default width is used.
    for (const auto& town : towns) {
        if (town == nullptr) {
            continue;
        }
        const Table& table = town->table(kind);
        // Table columns count from 1 but the list of widths from 0, so column 3 takes element 2.
        for (int column = 1; column <= table.columnCount; ++column) {
            if (table.fields.fieldOfColumn[column] == field) {
                const TableWidthScaling scaling = gridWidthScaling(font, town->header, table);
                return shownColumnWidths(
                    scaling,
                    headerColumnWidths(town->header, kind))[static_cast<std::size_t>(column - 1)];
            }
        }
    }
    return StringGrid::kDefaultColWidth;
}

}  // namespace

TownResultGrid::TownResultGrid(TableKind kind, StringGrid& grid) : m_kind(kind), m_grid(grid) {
    m_grid.setModel(m_rows);
    // Zero width hides column 0, whose cells stay empty.
    m_grid.setColWidth(0, 0);
    const ColumnWidthScale scale(gridFontMeasures(m_grid.font()).averageCharWidth);
    m_grid.setColWidth(kTownColumn, scale.toPixels(kTownColumnWidth));
    m_grid.setCell(kTownColumn, 0, utf8ToCp1251(kTownCaption));
}

void TownResultGrid::setColumns(const TownList& towns) {
    std::vector<int> fields = townFields(m_kind, towns);
    if (fields == m_fields) {
        return;  // the widths the user gave stay
    }
    m_fields = std::move(fields);
    // Fields {0, 2, 5} make five columns, with field 5 in column 4. Once the set of fields
    // changes, every field column gets its caption and width anew.
    m_grid.setColCount(kFirstFieldColumn + static_cast<int>(m_fields.size()));
    const auto descriptors = fieldDescriptors(m_kind);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const int column = kFirstFieldColumn + static_cast<int>(i);
        const auto field = static_cast<std::size_t>(m_fields[i]);
        m_grid.setCell(column, 0, utf8ToCp1251(descriptors[field].columnCaption));
        m_grid.setColWidth(column, fieldWidth(m_grid.font(), m_kind, towns, m_fields[i]));
    }
}

void TownResultGrid::list(const TownList& towns, const std::vector<std::string>& names,
                          const TownTableResults& results) {
    std::vector<Shown> shown;
    shown.reserve(results.rows.size());
    for (const TownRow& found : results.rows) {
        // A row whose record can no longer be read is left out. The towns named by the results
        // must be loaded, since their tables are used without a null test.
        if (const auto record = readLocalRecord(towns[found.town]->table(m_kind), found.id)) {
            shown.push_back({found.town, record->id, record->text});
        }
    }
    listShown(towns, names, shown, results.more);
}

void TownResultGrid::list(const TownList& towns, const std::vector<std::string>& names,
                          const TownTextResults& results) {
    std::vector<Shown> shown;
    shown.reserve(results.rows.size());
    for (const TownTextRow& found : results.rows) {
        // The text is a view into `results`, which outlasts the call to listShown(). Of the id,
        // only the number goes into m_listed.
        shown.push_back({found.town, RecordId{found.number, 0}, found.text});
    }
    listShown(towns, names, shown, results.more);
}

// The rows as the main window lists them: at most the limit, then the continuation row.
void TownResultGrid::listShown(const TownList& towns, const std::vector<std::string>& names,
                               const std::vector<Shown>& shown, bool more) {
    // Must come before the column count is read, since the rows below are sized by it.
    setColumns(towns);
    m_listed.clear();
    const auto columns = static_cast<std::size_t>(m_grid.colCount());
    std::vector<GridModel::CopiedRow> rows;
    rows.reserve(shown.size() + 1);
    for (const Shown& record : shown) {
        GridModel::CopiedRow& row = rows.emplace_back(record.id, std::vector<std::string>(columns));
        row.cells[kTownColumn] = names[record.town];
        // The town's own table tells how to split its text; the cells come back in the order of
        // m_fields, so cell i belongs in column 2 + i.
        const auto cells =
            townRecordCells(towns[record.town]->table(m_kind), record.text, m_fields);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            row.cells[kFirstFieldColumn + i] = cells[i];
        }
        m_listed.push_back({record.town, record.id.number});
    }
    // Neither extra row has a record or an entry in m_listed. The blank one keeps a row below the
    // captions when nothing was found, so that row 1 can be made current in any case.
    if (more) {
        rows.push_back(
            {std::nullopt, std::vector<std::string>(columns, std::string(kContinuationCell))});
    } else if (rows.empty()) {
        rows.push_back({std::nullopt, std::vector<std::string>(columns)});
    }
    m_rows.listCopies(1, std::move(rows));
    m_grid.setCurrentCell(kTownColumn, 1);
}

std::optional<ListedTownRecord> TownResultGrid::currentRecord() const {
    // Grid row 1 is entry 0. With three records and a continuation row, row 4 gives index 3, which
    // is past the end, so there is no record.
    const int index = m_grid.row() - 1;
    if (index < 0 || index >= static_cast<int>(m_listed.size())) {
        return std::nullopt;
    }
    return m_listed[static_cast<std::size_t>(index)];
}

CounterState TownResultGrid::counter() const {
    // A last row without a record is the continuation row or the blank one, and the counter is
    // told so.
    return resultCounter({m_grid.rowCount(), 1, !m_grid.record(m_grid.rowCount() - 1), false});
}

}  // namespace qd
