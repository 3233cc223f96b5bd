#include "server/search_plan.h"

#include <algorithm>
#include <map>
#include <utility>

#include "search/search_cache.h"
#include "server/server_text.h"

namespace qd::server {
namespace {

using TableKey = std::pair<std::int32_t, int>;  // town key, kind

// A store-order probe reads this many times the rows that should hold the limit's matches.
constexpr double kProbeMargin = 2;
// A row that the trigram index hands back costs about as much as this many rows read in store
// order: it is fetched out of order and sorted.
constexpr double kIndexRowCost = 4;

std::size_t characters(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// What each table's census says of each piece the query needs there.
std::map<TableKey, CensusAnswer> heldPieces(Connection& connection,
                                            const std::vector<TableCensusQuery>& tables) {
    std::vector<std::string> towns, kinds, pieces, times;
    for (const TableCensusQuery& table : tables) {
        for (const RequiredPiece& piece : table.pieces) {
            towns.push_back(std::to_string(table.town));
            kinds.push_back(std::to_string(static_cast<int>(table.kind)));
            pieces.push_back(piece.text);
            times.push_back(std::to_string(piece.times));
        }
    }
    std::map<TableKey, CensusAnswer> held;
    if (pieces.empty()) {
        return held;
    }
    const Result rows = connection.exec(
        "SELECT q.town, q.kind, q.piece, c.records, EXISTS (SELECT 1 FROM qd.census AS e WHERE "
        "e.town = q.town AND e.kind = q.kind) FROM unnest($1::integer[], $2::smallint[], "
        "$3::text[], $4::integer[]) AS q (town, kind, piece, times) LEFT JOIN qd.census AS c ON "
        "c.town = q.town AND c.kind = q.kind AND c.piece = q.piece AND c.most >= q.times",
        {arrayValue(towns), arrayValue(kinds), arrayValue(pieces), arrayValue(times)});
    for (int r = 0; r < rows.rows(); ++r) {
        CensusAnswer& table = held[{static_cast<std::int32_t>(rows.number(r, 0, 1, INT32_MAX)),
                                    static_cast<int>(rows.number(r, 1, 0, 1))}];
        table.known = rows.text(r, 4) == "t";
        if (!rows.isNull(r, 3)) {
            table.held.emplace_back(rows.text(r, 2), rows.number(r, 3, 0, INT64_MAX));
        }
    }
    return held;
}

// The query's share of the table's records, the words taken as independent and each word's share
// that of its rarest piece, into `plan` with the records of its rarest trigram.
void estimate(const TableCensusQuery& table, const CensusAnswer& answer, TablePlan& plan) {
    const std::map<std::string, std::int64_t> records(answer.held.begin(), answer.held.end());
    const auto all = static_cast<double>(table.records);
    plan.trigramRecords = table.records;
    plan.share = all > 0 ? 1 : 0;
    for (const std::vector<std::string>& word : table.words) {
        std::int64_t rarest = table.records;
        for (const std::string& piece : word) {
            const auto found = records.find(piece);
            const std::int64_t count = found == records.end() ? 0 : found->second;
            rarest = std::min(rarest, count);
            if (characters(piece) == 3) {
                plan.trigramRecords = std::min(plan.trigramRecords, count);
            }
        }
        plan.share *= all > 0 ? static_cast<double>(rarest) / all : 0;
    }
}

}  // namespace

TablePlan planTable(const TableCensusQuery& table, const CensusAnswer& answer) {
    if (!answer.known) {
        return {table.trigram ? Scan::Trigrams : Scan::StoreOrder};
    }
    if (table.pieces.size() > answer.held.size()) {
        return {Scan::Skip};
    }
    TablePlan plan;
    if (table.trigram) {
        plan.scan = Scan::Trigrams;
        estimate(table, answer, plan);
        return plan;
    }
    for (const auto& [piece, records] : answer.held) {
        if (records <= rareRecords(table.records)) {
            plan.rare.push_back(piece);
        }
    }
    plan.scan = plan.rare.empty() ? Scan::StoreOrder : Scan::RarePieces;
    return plan;
}

std::int64_t probeRows(const TablePlan& plan, std::int64_t records, double seen) {
    const double share = plan.share * seen;
    if (share <= 0) {
        return 0;
    }
    const double probe = kProbeMargin * static_cast<double>(kResultLimit) / share;
    if (probe >= kIndexRowCost * static_cast<double>(plan.trigramRecords)) {
        return 0;
    }
    return std::min(records, static_cast<std::int64_t>(probe));
}

std::vector<TablePlan> planTables(Connection& connection,
                                  const std::vector<TableCensusQuery>& tables) {
    const std::map<TableKey, CensusAnswer> held = heldPieces(connection, tables);
    std::vector<TablePlan> plans;
    for (const TableCensusQuery& table : tables) {
        const auto found = held.find({table.town, static_cast<int>(table.kind)});
        // A query without pieces asks the census nothing: the table is read as if it had none.
        plans.push_back(planTable(table, found == held.end() ? CensusAnswer{} : found->second));
    }
    return plans;
}

}  // namespace qd::server
