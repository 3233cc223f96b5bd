#pragma once

// The all-towns search on a directory server: the same query as TownSearch takes, the same
// results (towns in the chooser's order, then store order, at most 1000 rows per table and a flag
// when more matched), read in one snapshot so that a town being republished is seen old or new.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "server/connection.h"
#include "server/publication.h"
#include "source/town_search.h"

namespace qd::server {

struct ServerRow {
    std::uint32_t town = 0;  // index into ServerResults::towns
    std::uint32_t number = 0;
    std::string text;  // the record text as stored, Windows-1251
};

struct ServerTableRows {
    std::vector<ServerRow> rows;
    bool more = false;
};

struct ServerResults {
    std::vector<PublishedTown> towns;       // those searched, in the chooser's order
    std::array<ServerTableRows, 2> tables;  // indexed by TableKind
};

// Searches the published towns, or those named in `only` (an unknown name is refused). The
// server's schema is the one this program knows (requireSchema).
ServerResults searchServer(Connection& connection, const TownQuery& query,
                           const std::vector<std::string>& only = {});

}  // namespace qd::server
