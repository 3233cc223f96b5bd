#pragma once

// A published town copied from the server into memory, for showing it where the folder lacks its
// file: its header, and each table's records in store order with their record numbers. Read in one
// snapshot, so that a publication meanwhile gives the town old or new, never half (its swap waits
// for the copy, as it waits for a search); every number and text is checked as loading a file
// checks it before the store takes it.

#include <memory>
#include <string>

#include "server/connection.h"
#include "store/directory.h"

namespace qd::server {

// Null when the server holds no town of that name (UTF-8); a ServerError when the server fails or
// holds what no directory file could.
std::unique_ptr<Directory> copyTown(Connection& connection, const std::string& name);

}  // namespace qd::server
