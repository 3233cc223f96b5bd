// qdtool search --server: the towns of a directory server searched, listed like a folder search.

#include <array>

#include "qdtool/command_support.h"
#include "qdtool/server/server_commands.h"
#include "qdtool/text_output.h"
#include "search/record_cells.h"
#include "server/schema.h"
#include "server/server_search.h"
#include "store/cp1251.h"

namespace qd::tool {
namespace {

// The order in which the tables of one query are listed. The values also serve as indexes into the
// results' tables and the towns' column counts.
constexpr std::array<TableKind, 2> kTables{TableKind::Residential, TableKind::Organisation};

// Writes only the columns that the listing needs: the town if asked for, and the table's name
// unless the listing is limited to one table. With both, a line starts with town, TAB, table, TAB.
void writeLead(Output& out, const TownListing& listing, const std::string& town, TableKind kind) {
    if (listing.townColumn) {
        out.write(town + "\t");
    }
    if (!listing.table) {
        out.write(std::string(tableName(kind)) + "\t");
    }
}

void writeTable(Output& out, const TownListing& listing, const server::ServerResults& results,
                TableKind kind) {
    const auto& table = results.tables[static_cast<std::size_t>(kind)];
    for (const server::ServerRow& row : table.rows) {
        // row.town is an index into the towns of this same result, so a row means nothing apart
        // from the results it came with.
        const server::PublishedTown& town = results.towns[row.town];
        writeLead(out, listing, town.name, kind);
        writeRecordLine(out, row.number, row.text, town.columns[static_cast<std::size_t>(kind)],
                        listing.raw);
    }
    // The mark for further rows stands in place of the town and of the record, so the line keeps
    // its leading columns.
    if (table.more) {
        writeLead(out, listing, std::string(kContinuationCell), kind);
        out.write(std::string(kContinuationCell) + "\n");
    }
}

}  // namespace

void listServerSearches(const std::string& conninfo, const std::vector<std::string>& towns,
                        const std::vector<TownQuery>& queries, const TownListing& listing) {
    server::Connection connection(conninfo, server::ConnectionLimits{});
    server::requireSchema(connection);
    Output out;
    for (const TownQuery& query : queries) {
        const server::ServerResults results = server::searchServer(connection, query, towns);
        for (const TableKind kind : kTables) {
            if (!listing.table || *listing.table == kind) {
                writeTable(out, listing, results, kind);
            }
        }
        // Written after each query, the last one and those without matches included, so the n-th
        // block belongs to the n-th query.
        if (listing.separated) {
            out.write("\n");
        }
    }
    out.flush();
}

}  // namespace qd::tool
