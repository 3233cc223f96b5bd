/*
 * Hands out process-wide revision numbers and maps a table's present fields to grid columns and
 * back.
 */
#include "store/directory.h"

#include <atomic>

namespace qd {

std::uint64_t nextTableRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

FieldTables buildFieldTables(const DirectoryHeader& header, TableKind table, DetailFields detail) {
    FieldTables tables;
    int column = 1;
    for (std::size_t field = 0; field < fieldCount(table); ++field) {
        if (!header.hasField(table, field)) {
            continue;
        }
        // A present field without a visible edit still takes a grid column; only its columnOfField
        // entry stays 0.
        if (detail == DetailFields::EveryField || header.fieldLayout(table, field).labelLeft > 0) {
            tables.columnOfField[field] = column;
        }
        tables.fieldOfColumn[static_cast<std::size_t>(column)] = static_cast<int>(field);
        ++column;
    }
    return tables;
}

}  // namespace qd
