#include "server/search_plan.h"

#include <map>
#include <tuple>
#include <utility>

#include "server/server_text.h"

namespace qd::server {
namespace {

using TableKey = std::pair<std::int32_t, int>;  // town key, kind

struct Held {
    std::size_t pieces = 0;  // the query's pieces the table holds often enough
    std::vector<std::pair<std::string, std::int64_t>> records;  // each one's records
};

// Every piece of every table that the table's census holds as often as the query needs it.
std::map<TableKey, Held> heldPieces(Connection& connection,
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
    std::map<TableKey, Held> held;
    if (pieces.empty()) {
        return held;
    }
    const Result rows = connection.exec(
        "SELECT q.town, q.kind, q.piece, c.records FROM unnest($1::integer[], $2::smallint[], "
        "$3::text[], $4::integer[]) AS q (town, kind, piece, times) JOIN qd.census AS c ON "
        "c.town = q.town AND c.kind = q.kind AND c.piece = q.piece AND c.most >= q.times",
        {arrayValue(towns), arrayValue(kinds), arrayValue(pieces), arrayValue(times)});
    for (int r = 0; r < rows.rows(); ++r) {
        Held& table = held[{static_cast<std::int32_t>(rows.number(r, 0, 1, INT32_MAX)),
                            static_cast<int>(rows.number(r, 1, 0, 1))}];
        ++table.pieces;
        table.records.emplace_back(rows.text(r, 2), rows.number(r, 3, 0, INT64_MAX));
    }
    return held;
}

TablePlan plan(const TableCensusQuery& table, const Held* held) {
    if (table.pieces.size() > (held ? held->pieces : 0)) {
        return {Scan::Skip, {}};
    }
    if (table.trigram) {
        return {Scan::Trigrams, {}};
    }
    TablePlan plan;
    if (held) {
        for (const auto& [piece, records] : held->records) {
            if (records <= rareRecords(table.records)) {
                plan.rare.push_back(piece);
            }
        }
    }
    plan.scan = plan.rare.empty() ? Scan::StoreOrder : Scan::RarePieces;
    return plan;
}

}  // namespace

std::vector<TablePlan> planTables(Connection& connection,
                                  const std::vector<TableCensusQuery>& tables) {
    const std::map<TableKey, Held> held = heldPieces(connection, tables);
    std::vector<TablePlan> plans;
    for (const TableCensusQuery& table : tables) {
        const auto found = held.find({table.town, static_cast<int>(table.kind)});
        plans.push_back(plan(table, found == held.end() ? nullptr : &found->second));
    }
    return plans;
}

}  // namespace qd::server
