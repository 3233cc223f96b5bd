#include "server/server_search.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "search/search_pattern.h"
#include "search/store_search.h"
#include "search/text_match.h"
#include "server/census.h"
#include "server/search_plan.h"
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
    std::string like = "%";  // a LIKE pattern of every text the expression matches, and more
};

TableQuery tableQuery(const TownQuery& query, const PublishedTown& town, TableKind kind) {
    if (query.mode == SearchMode::Universal) {
        std::string pattern = buildUniversalPattern(query.line);
        DetailedExpression expression{universalExpression(pattern), false};
        std::string like = universalLike(pattern);
        return {std::move(pattern), std::move(expression), SearchMode::Universal, std::move(like)};
    }
    DetailTexts texts = query.details[static_cast<std::size_t>(kind)];
    std::string pattern =
        buildDetailedPattern(kind, texts, buildFieldTables(town.header, kind, query.detailFields),
                             town.header.numberLength())
            .pattern;
    DetailedExpression expression = detailedExpression(pattern);
    return {std::move(pattern), std::move(expression), SearchMode::Detailed};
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

// A keystroke's time on the server: the connection's statement timeout, for all its statements.
class Deadline {
public:
    explicit Deadline(const Connection& connection) : m_limit(connection.statementTimeout()) {}

    // The statement timeout for the next statement; ends the search when none is left.
    std::string left() const {
        if (m_limit.count() == 0) {
            return "0";
        }
        const auto left = m_limit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - m_started);
        if (left.count() <= 0) {
            throw ServerError("the search took longer than the statement timeout of " +
                              std::to_string(m_limit.count()) + " ms");
        }
        return std::to_string(left.count());
    }

private:
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
    std::chrono::milliseconds m_limit{0};
};

// The statement of each way of reading a table: rows after $3 and before $6; $7 the rare pieces,
// or in store order the LIKE pattern tried before the expression, which costs less a row. The
// pieces are read apart from the expression, so that the trigram index is not asked for rows it
// cannot narrow.
std::string scanStatement(Scan scan) {
    switch (scan) {
        case Scan::RarePieces:
            return "SELECT seq, number, text FROM (SELECT seq, number, text, folded FROM "
                   "qd.records WHERE town = $1 AND kind = $2 AND seq > $3 AND seq < $6 AND rare "
                   "@> $7::text[] OFFSET 0) AS r WHERE folded ~ $4 ORDER BY seq LIMIT $5";
        case Scan::StoreOrder:
            return "SELECT seq, number, text FROM qd.records WHERE town = $1 AND kind = $2 AND "
                   "seq > $3 AND seq < $6 AND folded LIKE $7 AND folded ~ $4 ORDER BY town, seq "
                   "LIMIT $5";
        default:
            return "SELECT seq, number, text FROM qd.records WHERE town = $1 AND kind = $2 AND "
                   "seq > $3 AND seq < $6 AND folded ~ $4 ORDER BY town, seq LIMIT $5";
    }
}

// The planner's hands for the next statement: only the scan chosen, within the time left.
void prepareScan(Connection& connection, Scan scan, const Deadline& deadline) {
    const bool bitmap = scan != Scan::StoreOrder;
    connection.exec(
        "SELECT set_config('enable_bitmapscan', $1, true), set_config('enable_indexscan', $2, "
        "true), set_config('statement_timeout', $3, true)",
        {bitmap ? "on" : "off", bitmap ? "off" : "on", deadline.left()});
}

struct TableSearch {
    const PublishedTown& town;
    std::uint32_t index = 0;  // of the town among those searched
    TableKind kind = TableKind::Residential;
    TableQuery query;
    TablePlan plan;
};

// A stretch of a table read one way: rows after `after` and before `end`.
struct Stretch {
    Scan scan = Scan::StoreOrder;
    std::int64_t after = -1;
    std::int64_t end = INT32_MAX;
};

// Appends the town's matches of one table, up to `wanted` rows; false when it had more. `seen`:
// what the search's probes found, as a multiple of what they expected; updated.
bool searchTownTable(Connection& connection, const TableSearch& table, const Deadline& deadline,
                     std::size_t wanted, std::vector<ServerRow>& rows, double& seen) {
    const TableQuery& query = table.query;
    const std::size_t batch = query.expression.recheck ? kRecheckBatch : wanted + 1;
    std::size_t taken = 0;
    const std::int64_t probe =
        probeRows(table.plan, table.town.records[static_cast<std::size_t>(table.kind)], seen);
    Stretch stretch = probe > 0 ? Stretch{Scan::StoreOrder, -1, probe} : Stretch{table.plan.scan};
    for (;;) {
        prepareScan(connection, stretch.scan, deadline);
        std::vector<std::optional<std::string>> values{
            std::to_string(table.town.key), std::to_string(static_cast<int>(table.kind)),
            std::to_string(stretch.after),  query.expression.expression,
            std::to_string(batch),          std::to_string(stretch.end)};
        if (stretch.scan == Scan::RarePieces) {
            values.emplace_back(arrayValue(table.plan.rare));
        } else if (stretch.scan == Scan::StoreOrder) {
            values.emplace_back(query.like);
        }
        const Result result = connection.exec(scanStatement(stretch.scan), values);
        for (int r = 0; r < result.rows(); ++r) {
            stretch.after = result.number(r, 0, 0, INT32_MAX);
            std::string text = utf8ToCp1251(result.text(r, 2));
            if (query.expression.recheck && !MatchRecord(query.pattern, text, query.mode)) {
                continue;
            }
            if (taken == wanted) {
                return false;
            }
            rows.push_back({table.index,
                            static_cast<std::uint32_t>(result.number(r, 1, 0, UINT32_MAX)),
                            std::move(text)});
            ++taken;
        }
        if (static_cast<std::size_t>(result.rows()) < batch) {
            if (stretch.end == INT32_MAX) {
                return true;
            }
            // The probe ran out: the plan's own scan reads the rest, and later probes expect
            // what this one found.
            seen = (static_cast<double>(taken) + 1) / static_cast<double>(probe) / table.plan.share;
            stretch = {table.plan.scan, stretch.end - 1};
        }
    }
}

// Every table the query asks for, towns in order within each table kind, each with its plan.
std::vector<TableSearch> plannedTables(Connection& connection, const TownQuery& query,
                                       const std::vector<PublishedTown>& towns) {
    std::vector<TableSearch> tables;
    std::vector<TableCensusQuery> census;
    for (const TableKind kind : kTables) {
        if (!query.tables[static_cast<std::size_t>(kind)]) {
            continue;
        }
        for (std::uint32_t t = 0; t < towns.size(); ++t) {
            TableQuery tableSearch = tableQuery(query, towns[t], kind);
            TableCensusQuery asked{towns[t].key, kind,
                                   towns[t].records[static_cast<std::size_t>(kind)]};
            // The universal pattern, and a detailed one of towns alike, is the same from table
            // to table: its pieces are taken apart once.
            if (!tables.empty() && tables.back().query.pattern == tableSearch.pattern &&
                tables.back().query.mode == tableSearch.mode) {
                asked.pieces = census.back().pieces;
                asked.words = census.back().words;
                asked.trigram = census.back().trigram;
            } else {
                asked.pieces = requiredPieces(tableSearch.pattern, tableSearch.mode);
                asked.words = piecesByWord(tableSearch.pattern, tableSearch.mode);
                asked.trigram = hasTrigram(tableSearch.pattern, tableSearch.mode);
            }
            census.push_back(std::move(asked));
            tables.push_back({towns[t], t, kind, std::move(tableSearch), {}});
        }
    }
    std::vector<TablePlan> plans = planTables(connection, census);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        tables[i].plan = std::move(plans[i]);
    }
    return tables;
}

}  // namespace

ServerResults searchServer(Connection& connection, const TownQuery& query,
                           const std::vector<std::string>& only) {
    const Deadline deadline(connection);
    // Locked before the snapshot: a republication waits for this search to end, and one that
    // committed first is seen whole.
    connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        // Every scan is narrow or stops early: workers of their own would only take processors
        // from the other operators' searches, and a sequential scan, where the planner misjudges
        // a pattern, reads a whole table. Scans switched off cost so much in the planner's eyes
        // that it would compile the plans, which takes longer than running them.
        connection.exec(
            "SELECT set_config('max_parallel_workers_per_gather', '0', true), "
            "set_config('enable_seqscan', 'off', true), set_config('jit', 'off', true), "
            "set_config('statement_timeout', $1, true)",
            {deadline.left()});
        connection.exec("LOCK TABLE ONLY qd.records IN ACCESS SHARE MODE");
        ServerResults results;
        results.towns = chosenTowns(publishedTowns(connection), only);
        double seen = 1;
        for (const TableSearch& table : plannedTables(connection, query, results.towns)) {
            ServerTableRows& rows = results.tables[static_cast<std::size_t>(table.kind)];
            if (rows.more || table.plan.scan == Scan::Skip) {
                continue;
            }
            rows.more = !searchTownTable(connection, table, deadline,
                                         kResultLimit - rows.rows.size(), rows.rows, seen);
        }
        connection.exec("COMMIT");
        return results;
    } catch (...) {
        connection.rollback();
        throw;
    }
}

}  // namespace qd::server
