#pragma once

// Towns on a directory server: published from their loaded directories, listed, removed. A
// publication loads the town into fresh leaves, indexes and analyses them, then swaps them for the
// town's old leaves in one transaction, so a reader sees the town old or new, never half.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "server/connection.h"
#include "store/directory.h"
#include "store/directory_header.h"

namespace qd::server {

struct PublishedTown {
    std::int32_t key = 0;  // the town's partition value
    std::string name;      // the chooser's name, UTF-8
    DirectoryHeader header;
    std::array<int, 2> columns{};           // indexed by TableKind
    std::array<std::int64_t, 2> records{};  // indexed by TableKind
    std::string fileStamp;                  // what the file was when it was published
    std::string published;                  // when, as the server writes a time
};

// What a directory's file is, as publication compares it: version stamp and file stamp.
std::string publicationStamp(const Directory& directory);

enum class PublishOutcome { Published, Unchanged };

// Publishes `directory` as the town `name`; a town whose stamp is the one published is left as it
// is unless `force`.
PublishOutcome publishTown(Connection& connection, const std::string& name,
                           const Directory& directory, bool force);

// False when the server has no such town.
bool removeTown(Connection& connection, const std::string& name);

// The published towns in the chooser's order of their names.
std::vector<PublishedTown> publishedTowns(Connection& connection);

}  // namespace qd::server
