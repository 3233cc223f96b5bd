#include "server/server_search.h"

#include <algorithm>
#include <optional>

#include "search/search_pattern.h"
#include "search/store_search.h"
#include "search/text_match.h"
#include "server/census.h"
#include "server/server_text.h"
#include "store/cp1251.h"
#include "store/format.h"

namespace qd::server {
namespace {

constexpr std::array<TableKind, 2> kTables{TableKind::Residential, TableKind::Organisation};
// Rows fetched at a time when the core's matching rechecks what the server selected.
constexpr std::size_t kRecheckBatch = 4 * kResultLimit;

struct TableQuery {
    std::string pattern;  // the core's pattern, for a recheck
    DetailedExpression expression;
    SearchMode mode = SearchMode::Universal;
    std::string pieces;  // the census pieces the table must hold, as an array value
    std::size_t pieceCount = 0;
    bool indexed = true;  // the trigram index can serve the query
};

// A text[] value: each element quoted, with its quotes and backslashes escaped.
std::string arrayValue(const std::vector<std::string>& elements) {
    std::string value = "{";
    for (const std::string& element : elements) {
        value += value.size() > 1 ? ",\"" : "\"";
        for (const char c : element) {
            if (c == '"' || c == '\\') {
                value += '\\';
            }
            value += c;
        }
        value += '"';
    }
    return value + "}";
}

TableQuery plannedQuery(std::string pattern, DetailedExpression expression, SearchMode mode) {
    const std::vector<std::string> pieces = requiredPieces(pattern, mode);
    const bool indexed = hasTrigram(pattern, mode);
    return {std::move(pattern), std::move(expression), mode,
            arrayValue(pieces), pieces.size(),         indexed};
}

TableQuery tableQuery(const TownQuery& query, const PublishedTown& town, TableKind kind) {
    if (query.mode == SearchMode::Universal) {
        std::string pattern = buildUniversalPattern(query.line);
        DetailedExpression expression{universalExpression(pattern), false};
        return plannedQuery(std::move(pattern), std::move(expression), SearchMode::Universal);
    }
    DetailTexts texts = query.details[static_cast<std::size_t>(kind)];
    const std::string pattern =
        buildDetailedPattern(kind, texts, buildFieldTables(town.header, kind, query.detailFields),
                             town.header.numberLength())
            .pattern;
    return plannedQuery(pattern, detailedExpression(pattern), SearchMode::Detailed);
}

std::vector<PublishedTown> chosenTowns(std::vector<PublishedTown> towns,
                                       const std::vector<std::string>& only) {
    if (only.empty()) {
        return towns;
    }
    for (const std::string& name : only) {
        if (std::none_of(towns.begin(), towns.end(),
                         [&](const PublishedTown& t) { return t.name == name; })) {
            throw ServerError("the server has no town " + name);
        }
    }
    std::erase_if(towns, [&](const PublishedTown& t) {
        return std::find(only.begin(), only.end(), t.name) == only.end();
    });
    return towns;
}

// Appends the town's matches of one table, up to `wanted` rows; false when it had more.
bool searchTownTable(Connection& connection, const PublishedTown& town, std::uint32_t index,
                     TableKind kind, const TableQuery& query, std::size_t wanted,
                     std::vector<ServerRow>& rows) {
    const std::size_t batch = query.expression.recheck ? kRecheckBatch : wanted + 1;
    std::size_t taken = 0;
    for (std::int64_t after = -1;;) {
        // The census test is evaluated once, before any row is read.
        const Result result = connection.exec(
            "SELECT seq, number, text FROM qd.records WHERE town = $1 AND kind = $2 AND seq > $3 "
            "AND folded ~ $4 AND (SELECT count(*) FROM qd.census WHERE town = $1 AND kind = $2 "
            "AND piece = ANY ($6::text[])) = $7 ORDER BY town, seq LIMIT $5",
            {std::to_string(town.key), std::to_string(static_cast<int>(kind)),
             std::to_string(after), query.expression.expression, std::to_string(batch),
             query.pieces, std::to_string(query.pieceCount)});
        for (int r = 0; r < result.rows(); ++r) {
            after = result.number(r, 0, 0, INT32_MAX);
            std::string text = utf8ToCp1251(result.text(r, 2));
            if (query.expression.recheck && !MatchRecord(query.pattern, text, query.mode)) {
                continue;
            }
            if (taken == wanted) {
                return false;
            }
            rows.push_back({index, static_cast<std::uint32_t>(result.number(r, 1, 0, UINT32_MAX)),
                            std::move(text)});
            ++taken;
        }
        if (static_cast<std::size_t>(result.rows()) < batch) {
            return true;
        }
    }
}

}  // namespace

ServerResults searchServer(Connection& connection, const TownQuery& query,
                           const std::vector<std::string>& only) {
    // Locked before the snapshot: a republication waits for this search to end, and one that
    // committed first is seen whole.
    connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        connection.exec("LOCK TABLE ONLY qd.records IN ACCESS SHARE MODE");
        ServerResults results;
        bool bitmapScans = true;  // the server's default
        results.towns = chosenTowns(publishedTowns(connection), only);
        for (const TableKind kind : kTables) {
            if (!query.tables[static_cast<std::size_t>(kind)]) {
                continue;
            }
            ServerTableRows& table = results.tables[static_cast<std::size_t>(kind)];
            for (std::uint32_t t = 0; t < results.towns.size() && !table.more; ++t) {
                const TableQuery townQuery = tableQuery(query, results.towns[t], kind);
                if (bitmapScans != townQuery.indexed) {
                    // Without a trigram the index would hand back every row for the expression
                    // to recheck.
                    bitmapScans = townQuery.indexed;
                    connection.exec("SELECT set_config('enable_bitmapscan', $1, true)",
                                    {bitmapScans ? "on" : "off"});
                }
                table.more = !searchTownTable(connection, results.towns[t], t, kind, townQuery,
                                              kResultLimit - table.rows.size(), table.rows);
            }
        }
        connection.exec("COMMIT");
        return results;
    } catch (...) {
        connection.rollback();
        throw;
    }
}

}  // namespace qd::server
