/*
 * Publishes directories to a PostgreSQL server, where each town's records are a partition of
 * qd.records named by the town's key and a generation number. A publication builds the next
 * generation as a table apart, then swaps it for the old one in a short transaction together with
 * the town's census and its row in qd.towns, so that readers meet either the old town or the new
 * one. Publishing and removing both take the publisher lock before they read which generation is
 * current. The list of towns is read without that lock, and its values are checked on the way in.
 */
#include "server/publication.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>

#include "selection/entry_list.h"
#include "server/census.h"
#include "server/schema.h"
#include "server/server_text.h"
#include "store/cp1251.h"

namespace qd::server {
namespace {

constexpr std::array<TableKind, 2> kTables{TableKind::Residential, TableKind::Organisation};
// A reader may hold the records for a statement's time; a swap waits no longer than this.
constexpr const char* kSwapLockTimeout = "30s";

std::string kindValue(TableKind kind) {
    return std::to_string(static_cast<int>(kind));
}

// Names of the server's own tables are made of numbers only; they are not user text.
std::string leafName(std::int32_t key, std::int64_t generation) {
    // Key 7 in generation 3 is qd.t7_3. The generation keeps the names apart while the old table
    // still serves and the new one is being filled.
    return "qd.t" + std::to_string(key) + "_" + std::to_string(generation);
}

std::string hexBytes(const DirectoryHeader::Image& image) {
    static constexpr char kHex[] = "0123456789abcdef";
    // PostgreSQL reads a bytea given as text in this form: \x and then two digits for each byte.
    std::string text = "\\x";
    for (const std::uint8_t b : image) {
        text += kHex[b >> 4];
        text += kHex[b & 0xF];
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // Small letters are enough: the header comes from encode(..., 'hex'), which writes no capitals
    // and no \x in front.
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    throw ServerError("the server holds a town header that is not hexadecimal");
}

DirectoryHeader headerOf(const std::string& hex) {
    DirectoryHeader::Image image{};
    // Checked before the loop, which reads two digits for each byte of the image without looking
    // at the length again.
    if (hex.size() != 2 * image.size()) {
        throw ServerError("the server holds a town header of the wrong size");
    }
    for (std::size_t i = 0; i < image.size(); ++i) {
        // The first digit is the high half: "4f" is 4 * 16 + 15 = 79.
        image[i] = static_cast<std::uint8_t>(hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]));
    }
    return DirectoryHeader(image);
}

// Calls visit(record) for each record of the store, in store order.
template <typename Visit>
void forEachRecord(const RecordStore& store, Visit visit) {
    // Positions count from 1, so the one equal to the length is still inside the store.
    for (std::size_t position = 1; position <= store.length();
         position = store.nextPosition(position)) {
        const auto record = store.recordAt(position);
        if (!record) {
            throw std::runtime_error("the record store is damaged at position " +
                                     std::to_string(position));
        }
        visit(*record);
    }
}

// COPY's text of a table's records in store order, taken after the table's census, which tells
// each record's rare pieces.
std::string copyData(std::int32_t key, const Table& table, std::int64_t& count, Census& census) {
    // A whole pass of its own: whether a piece is rare depends on the totals over all records, so
    // no row can be written before the last record is counted.
    forEachRecord(table.store, [&](const auto& record) { census.add(record.text); });
    std::string data;
    const std::string lead = std::to_string(key) + "\t" + kindValue(table.kind) + "\t";
    count = 0;
    forEachRecord(table.store, [&](const auto& record) {
        // The fields follow the column list of the COPY in buildLeaves: town, kind, seq, number,
        // text, folded, rare. `count` numbers the records from 0 in store order and ends as their
        // total. Only the texts need copyValue; the numbers hold nothing that COPY treats as
        // special.
        data += lead + std::to_string(count++) + "\t" + std::to_string(record.number) + "\t" +
                copyValue(cp1251ToUtf8(record.text)) + "\t" + copyValue(foldedText(record.text)) +
                "\t" + copyValue(arrayValue(census.rarePieces(record.text))) + "\n";
    });
    return data;
}

struct Existing {
    std::int32_t key = 0;
    std::int64_t generation = 0;
    std::string fileStamp;
};

std::optional<Existing> existingTown(Connection& connection, const std::string& name) {
    const Result row =
        connection.exec("SELECT key, generation, file_stamp FROM qd.towns WHERE name = $1", {name});
    if (row.rows() == 0) {
        return std::nullopt;
    }
    // The generation is held to 32 bits though its type is wider, so adding one for the next
    // publication cannot overflow.
    return Existing{static_cast<std::int32_t>(row.number(0, 0, 1, INT32_MAX)),
                    row.number(0, 1, 0, INT32_MAX), row.text(0, 2)};
}

// Gathered while the leaves are built and written only in the swap, so that counts and census
// change together with the records.
struct TownContent {
    std::array<std::int64_t, 2> counts{};  // records, indexed by TableKind
    std::string census;                    // COPY's text of the census rows
};

std::string censusData(std::int32_t key, TableKind kind, const Census& census) {
    std::string data;
    const std::string lead = std::to_string(key) + "\t" + kindValue(kind) + "\t";
    for (const CensusPiece& piece : census.pieces()) {
        // The fields follow the column list of the census COPY in publishTown: town, kind, piece,
        // records, most.
        data += lead + copyValue(piece.text) + "\t" + std::to_string(piece.records) + "\t" +
                std::to_string(piece.most) + "\n";
    }
    return data;
}

// The town's records in a fresh town table, not yet attached, indexed and analysed.
void buildLeaves(Connection& connection, std::int32_t key, const std::string& leaf,
                 const Directory& directory, TownContent& content) {
    connection.exec("DROP TABLE IF EXISTS " + leaf);  // left by a publication cut short
    // The CHECK refuses rows of another town and lets ATTACH PARTITION rely on it in place of a
    // scan under its lock. Below the town the table is split once more, by kind.
    connection.exec("CREATE TABLE " + leaf + " (LIKE qd.records, CHECK (town = " +
                    std::to_string(key) + ")) PARTITION BY LIST (kind)");
    for (const TableKind kind : kTables) {
        connection.exec("CREATE TABLE " + leaf + "_" + kindValue(kind) + " PARTITION OF " + leaf +
                        " FOR VALUES IN (" + kindValue(kind) + ")");
    }
    for (const TableKind kind : kTables) {
        Census census;
        // Building the argument fills both the count and the census, so the census is complete
        // when its own rows are made below.
        connection.copyIn(
            "COPY " + leaf + " (town, kind, seq, number, text, folded, rare) FROM STDIN",
            copyData(key, directory.table(kind), content.counts[static_cast<std::size_t>(kind)],
                     census));
        content.census += censusData(key, kind, census);
    }
    // The indexes come after the rows, since building one over a full table costs less than
    // updating it for each row. Made on the leaf, they cover the partitions of both kinds.
    connection.exec("CREATE INDEX ON " + leaf + " USING gin (folded gin_trgm_ops)");
    connection.exec("CREATE INDEX ON " + leaf + " USING gin (rare)");
    connection.exec("CREATE INDEX ON " + leaf + " (town, seq)");
    // Gives the planner statistics for the new records before any reader can meet them.
    connection.exec("ANALYZE " + leaf);
}

void recordTown(Connection& connection, std::int32_t key, std::int64_t generation,
                const std::string& name, const Directory& directory,
                const std::array<std::int64_t, 2>& counts) {
    const DirectoryHeader& header = directory.header;
    // A new town is inserted; one published before keeps its key and name and has the rest
    // replaced. This runs inside the swap, so the generation stored here names the leaf that is
    // attached. The file stamp is what the next publication compares to see whether anything
    // changed.
    connection.exec(
        "INSERT INTO qd.towns (key, name, generation, header, number_length, "
        "residential_columns, organisation_columns, residential_records, organisation_records, "
        "version_stamp, file_stamp) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) "
        "ON CONFLICT (key) DO UPDATE SET generation = EXCLUDED.generation, "
        "header = EXCLUDED.header, number_length = EXCLUDED.number_length, "
        "residential_columns = EXCLUDED.residential_columns, "
        "organisation_columns = EXCLUDED.organisation_columns, "
        "residential_records = EXCLUDED.residential_records, "
        "organisation_records = EXCLUDED.organisation_records, "
        "version_stamp = EXCLUDED.version_stamp, file_stamp = EXCLUDED.file_stamp, "
        "published = now()",
        {std::to_string(key), name, std::to_string(generation), hexBytes(header.image()),
         std::to_string(header.numberLength()), std::to_string(directory.residential.columnCount),
         std::to_string(directory.organisation.columnCount), std::to_string(counts[0]),
         std::to_string(counts[1]), std::to_string(directory.versionStamp),
         publicationStamp(directory)});
}

// One publisher at a time: two publications of a town would build the same fresh leaves.
void holdPublisherLock(Connection& connection) {
    constexpr const char* kPublisherLock = "7150613042";  // the server's advisory lock key
    // The try form answers at once instead of waiting. The lock belongs to the session, not to a
    // transaction, so it outlasts every commit and rollback and goes when the connection closes.
    if (connection.exec("SELECT pg_try_advisory_lock($1::bigint)", {kPublisherLock}).text(0, 0) !=
        "t") {
        throw ServerError("another publication to this server is running");
    }
}

template <typename Work>
void inTransaction(Connection& connection, Work work) {
    connection.exec("BEGIN");
    try {
        // The last argument, true, limits the setting to this transaction, so it has to follow
        // BEGIN. A lock not granted in that time ends the work with a ServerError.
        connection.exec("SELECT set_config('lock_timeout', $1, true)", {kSwapLockTimeout});
        work();
        connection.exec("COMMIT");
    } catch (...) {
        // A failed COMMIT comes here too. The rollback throws nothing, so the caller gets the
        // first failure.
        connection.rollback();
        throw;
    }
}

}  // namespace

std::string publicationStamp(const Directory& directory) {
    const FileStamp& stamp = directory.fileStamp;
    // The colons keep neighbouring numbers apart: 1 and 23 give "1:23", 12 and 3 give "12:3".
    return std::to_string(directory.versionStamp) + ":" + std::to_string(stamp.base) + ":" +
           std::to_string(stamp.changeBlockOffset) + ":" + std::to_string(stamp.changeLength) +
           ":" + std::to_string(stamp.changeChecksum);
}

PublishOutcome publishTown(Connection& connection, const std::string& name,
                           const Directory& directory, bool force) {
    // Must come before the town is looked up; otherwise two publishers could read the same
    // generation and build a leaf of the same name.
    holdPublisherLock(connection);
    ensureSchema(connection);
    const std::optional<Existing> existing = existingTown(connection, name);
    // An equal stamp ends the work before anything of the town is written; `force` publishes it
    // all the same.
    if (existing && !force && existing->fileStamp == publicationStamp(directory)) {
        return PublishOutcome::Unchanged;
    }
    // A town keeps its key for as long as it is published. A new one draws from a sequence, which
    // does not take a number back after a failure, so keys may have gaps.
    const std::int32_t key =
        existing
            ? existing->key
            : static_cast<std::int32_t>(
                  connection.exec("SELECT nextval('qd.town_keys')").number(0, 0, 1, INT32_MAX));
    // With generation 4 in use, 5 is built beside it; a new town starts at 0.
    const std::int64_t generation = existing ? existing->generation + 1 : 0;
    const std::string leaf = leafName(key, generation);
    TownContent content;
    try {
        // Done outside the transaction because it is the long part: the locks that the swap needs
        // on qd.records are not held meanwhile.
        buildLeaves(connection, key, leaf, directory, content);
        inTransaction(connection, [&] {
            if (existing) {
                const std::string old = leafName(key, existing->generation);
                // The old leaf goes first, since two partitions cannot both hold the same town's
                // key. Dropping it in the same transaction is no risk: a rollback brings it back
                // attached.
                connection.exec("ALTER TABLE qd.records DETACH PARTITION " + old);
                connection.exec("DROP TABLE " + old);
            }
            connection.exec("ALTER TABLE qd.records ATTACH PARTITION " + leaf + " FOR VALUES IN (" +
                            std::to_string(key) + ")");
            // The census is replaced as a whole; without this the old rows would stay beside the
            // new ones.
            connection.exec("DELETE FROM qd.census WHERE town = $1", {std::to_string(key)});
            connection.copyIn("COPY qd.census (town, kind, piece, records, most) FROM STDIN",
                              content.census);
            recordTown(connection, key, generation, name, directory, content.counts);
        });
    } catch (const ServerError&) {
        try {
            // A failed swap has been rolled back before this point, so the new leaf is again a
            // table apart, and dropping it leaves the town as it was.
            connection.exec("DROP TABLE IF EXISTS " + leaf);
        } catch (const ServerError&) {
            // The first failure is the one to tell; the next publication drops the leaf.
        }
        throw;
    }
    return PublishOutcome::Published;
}

bool removeTown(Connection& connection, const std::string& name) {
    holdPublisherLock(connection);
    requireSchema(connection);
    const std::optional<Existing> existing = existingTown(connection, name);
    if (!existing) {
        return false;
    }
    // Records, census and the town's row go in one transaction, so no reader finds a town listed
    // whose records are gone.
    inTransaction(connection, [&] {
        const std::string leaf = leafName(existing->key, existing->generation);
        connection.exec("ALTER TABLE qd.records DETACH PARTITION " + leaf);
        connection.exec("DROP TABLE " + leaf);
        connection.exec("DELETE FROM qd.census WHERE town = $1", {std::to_string(existing->key)});
        connection.exec("DELETE FROM qd.towns WHERE key = $1", {std::to_string(existing->key)});
    });
    return true;
}

std::vector<PublishedTown> publishedTowns(Connection& connection) {
    const Result rows = connection.exec(
        "SELECT key, name, encode(header, 'hex'), residential_columns, organisation_columns, "
        "residential_records, organisation_records, file_stamp, published FROM qd.towns");
    std::vector<PublishedTown> towns;
    constexpr auto kMaxRecords = std::numeric_limits<std::int64_t>::max();
    for (int r = 0; r < rows.rows(); ++r) {
        PublishedTown town;
        // Each number is held to its range as it is read, so a bad row ends the listing with a
        // ServerError instead of being cut down to a smaller type.
        town.key = static_cast<std::int32_t>(rows.number(r, 0, 1, INT32_MAX));
        town.name = rows.text(r, 1);
        town.header = headerOf(rows.text(r, 2));
        town.columns = {static_cast<int>(rows.number(r, 3, 0, kMaxFields)),
                        static_cast<int>(rows.number(r, 4, 0, kMaxFields))};
        town.records = {rows.number(r, 5, 0, kMaxRecords), rows.number(r, 6, 0, kMaxRecords)};
        town.fileStamp = rows.text(r, 7);
        town.published = rows.text(r, 8);
        towns.push_back(std::move(town));
    }
    // The query names no order, so rows may arrive in any; entryLess alone decides how the towns
    // are listed.
    std::sort(towns.begin(), towns.end(), [](const PublishedTown& a, const PublishedTown& b) {
        return entryLess(" " + a.name, " " + b.name);
    });
    return towns;
}

}  // namespace qd::server
