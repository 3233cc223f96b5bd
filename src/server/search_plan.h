#pragma once

// How a server search reads each town table, chosen from the table's census in the search's
// snapshot: not at all when the table lacks a piece the query needs (or holds it less often in
// any one record than the query does); through the trigram index when the query has three
// literal characters in a row, after reading in store order as many rows as should hold the
// limit's matches when that costs less than the rows the index would hand back; through the index
// of rare pieces when the table holds one of the query's pieces in few records; otherwise in store
// order, stopping at the limit.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/census.h"
#include "server/connection.h"
#include "store/directory.h"

namespace qd::server {

enum class Scan { Skip, Trigrams, RarePieces, StoreOrder };

struct TableCensusQuery {
    std::int32_t town = 0;  // the town's key
    TableKind kind = TableKind::Residential;
    std::int64_t records = 0;  // the table's records
    std::vector<RequiredPiece> pieces;
    std::vector<std::vector<std::string>> words;  // piecesByWord
    bool trigram = false;                         // hasTrigram
};

struct TablePlan {
    Scan scan = Scan::StoreOrder;
    std::vector<std::string> rare;  // with Scan::RarePieces, the query's pieces rare in the table
    // With Scan::Trigrams: the share of the table's records that should match, and how many
    // records hold the query's rarest trigram; they size a probe in store order (probeRows).
    double share = 0;
    std::int64_t trigramRecords = 0;
};

// What a table's census says of the query's pieces: whether the table has a census at all (one
// published before the census counted has none), and the records of each piece that it holds as
// often as the query needs it.
struct CensusAnswer {
    bool known = false;
    std::vector<std::pair<std::string, std::int64_t>> held;
};

TablePlan planTable(const TableCensusQuery& table, const CensusAnswer& answer);

// Rows to read in store order before the trigram index, for a table of `records`: as many as
// should hold the limit's matches, when that costs less than the rows the index would hand back;
// `seen` is what earlier probes of the search found, as a multiple of what they expected.
std::int64_t probeRows(const TablePlan& plan, std::int64_t records, double seen);

// One plan per table asked about, in the same order; one statement for all of them.
std::vector<TablePlan> planTables(Connection& connection,
                                  const std::vector<TableCensusQuery>& tables);

}  // namespace qd::server
