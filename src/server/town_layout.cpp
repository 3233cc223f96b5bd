#include "server/town_layout.h"

namespace qd::server {

std::shared_ptr<Directory> townLayout(const PublishedTown& town) {
    auto directory = std::make_shared<Directory>();
    directory->header = town.header;
    for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
        Table& table = directory->table(kind);
        table.fields = buildFieldTables(town.header, kind);
        table.columnCount = town.header.columnCount(kind);
    }
    return directory;
}

}  // namespace qd::server
