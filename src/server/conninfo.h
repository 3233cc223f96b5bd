#pragma once

// Connection strings as the program may keep them: a password typed into one is left out, so
// that what is remembered holds none (libpq finds it in .pgpass, PGPASSFILE or a service file).

#include <optional>
#include <string>

namespace qd::server {

// The connection string (keyword=value pairs, a URI or "service=NAME") as given when it holds no
// password, else without it, as keyword=value pairs in libpq's order; none when libpq cannot
// read it.
std::optional<std::string> withoutPassword(const std::string& conninfo);

}  // namespace qd::server
