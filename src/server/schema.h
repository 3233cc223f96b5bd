#pragma once

// The directory server's tables, in the schema "qd":
//   qd.schema_version  one row: the version of this layout, so that a later one can migrate;
//   qd.towns           one row per published town: its key, chooser name, header, record counts
//                      and what the file was when it was published;
//   qd.census          per town table, the characters and pairs of characters its fields hold
//                      (census.h);
//   qd.records         every record, partitioned by town and then by table: one leaf per town
//                      table, holding seq (store order), the record number, the text and the
//                      folded text, with a trigram index on the folded text and a btree on
//                      (town, seq).

#include "server/connection.h"

namespace qd::server {

inline constexpr int kSchemaVersion = 1;

// Creates the schema where it is missing; a server with another version is refused.
void ensureSchema(Connection& connection);

// Refuses a server without the schema or with another version of it.
void requireSchema(Connection& connection);

}  // namespace qd::server
