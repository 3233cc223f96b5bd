/*
 * Builds a directory with a header and column layout but no records; the header is assigned first,
 * because the field tables and column counts are derived from it.
 */
#include "server/town_layout.h"

namespace qd::server {

std::shared_ptr<Directory> townLayout(const PublishedTown& town) {
    auto directory = std::make_shared<Directory>();
    directory->header = town.header;
    layOutTables(*directory);
    return directory;
}

void layOutTables(Directory& directory) {
    for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
        Table& table = directory.table(kind);
        table.fields = buildFieldTables(directory.header, kind);
        table.columnCount = directory.header.columnCount(kind);
    }
}

}  // namespace qd::server
