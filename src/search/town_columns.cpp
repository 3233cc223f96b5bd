/*
 * Merges the towns' differing columns by field number: the ascending list from townFields fixes
 * the cell positions that townRecordCells fills, so both must work with the same table kind.
 */
#include "search/town_columns.h"

#include <algorithm>

#include "search/record_cells.h"

namespace qd {

std::vector<int> townFields(TableKind kind, const TownList& towns) {
    std::vector<bool> present(fieldCount(kind), false);
    for (const auto& town : towns) {
        if (town == nullptr) {
            continue;
        }
        const Table& table = town->table(kind);
        for (int column = 1; column <= table.columnCount; ++column) {
            // Columns count from 1; the cast turns a negative field into a huge one, which the
            // bound check drops.
            const auto field = static_cast<std::size_t>(table.fields.fieldOfColumn[column]);
            if (field < present.size()) {
                present[field] = true;
            }
        }
    }
    std::vector<int> fields;
    for (std::size_t field = 0; field < present.size(); ++field) {
        if (present[field]) {
            fields.push_back(static_cast<int>(field));
        }
    }
    return fields;
}

std::vector<std::string_view> townRecordCells(const Table& table, std::string_view recordText,
                                              const std::vector<int>& fields) {
    const auto own = recordCells(recordText, table.columnCount);
    // Cells start as empty views, so a field this table lacks stays blank.
    std::vector<std::string_view> cells(fields.size());
    for (int column = 1; column <= table.columnCount; ++column) {
        const int field = table.fields.fieldOfColumn[column];
        const auto at = std::find(fields.begin(), fields.end(), field);
        if (at != fields.end()) {
            // With fields {0, 2, 5}, column 3 holding field 5 puts own[2] into cells[2].
            cells[static_cast<std::size_t>(at - fields.begin())] =
                own[static_cast<std::size_t>(column - 1)];
        }
    }
    return cells;
}

std::string townDisplayName(std::string_view entry) {
    // Drops one blank at most; a second one stays.
    return std::string(entry.starts_with(' ') ? entry.substr(1) : entry);
}

}  // namespace qd
