#include "store/directory.h"

namespace qd {

FieldTables buildFieldTables(const DirectoryHeader& header, TableKind table) {
    FieldTables tables;
    int column = 1;
    for (std::size_t field = 0; field < fieldCount(table); ++field) {
        if (!header.hasField(table, field)) {
            continue;
        }
        if (header.fieldLayout(table, field).labelLeft > 0) {
            tables.columnOfField[field] = column;
        }
        tables.fieldOfColumn[static_cast<std::size_t>(column)] = static_cast<int>(field);
        ++column;
    }
    return tables;
}

}  // namespace qd
