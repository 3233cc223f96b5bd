#pragma once

// The directory server's tables, in the schema "qd":
//   qd.schema_version  one row: the version of this layout, so that a later one can migrate;
//   qd.towns           one row per published town: its key, chooser name, header, record counts
//                      and what the file was when it was published;
//   qd.census          per town table, the characters and pairs of characters its fields hold,
//                      how many records hold each and the most times one record does (census.h);
//   qd.records         every record, partitioned by town and then by table: one leaf per town
//                      table, holding seq (store order), the record number, the text, the
//                      folded text and the record's rare pieces, with a trigram index on the
//                      folded text, an index on the rare pieces and a btree on (town, seq).

#include "server/connection.h"

namespace qd::server {

inline constexpr int kSchemaVersion = 2;

// Creates the schema where it is missing and upgrades an older one; a newer one is refused.
void ensureSchema(Connection& connection);

// Refuses a server without the schema or with another version of it.
void requireSchema(Connection& connection);

}  // namespace qd::server
