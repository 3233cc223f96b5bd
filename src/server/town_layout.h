#pragma once

// A published town as a directory without records: its header, and each table's columns and
// fields as loading the town's file would lay them out, for showing the server's rows as the
// town's own.

#include <memory>

#include "server/publication.h"
#include "store/directory.h"

namespace qd::server {

std::shared_ptr<Directory> townLayout(const PublishedTown& town);

// Each table's fields and columns as its header gives them.
void layOutTables(Directory& directory);

}  // namespace qd::server
