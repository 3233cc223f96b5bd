#include "server/town_copy.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "server/publication.h"
#include "server/town_layout.h"
#include "store/cp1251.h"
#include "store/format.h"

namespace qd::server {
namespace {

// Rows taken per statement: each stays far within the statement timeout, and the answer that
// libpq holds stays small.
constexpr int kRowsPerFetch = 10000;

// A table's records as read, their texts back to back, so that a large town costs little more
// than its store while it is read.
struct CopiedRecords {
    std::vector<std::uint32_t> numbers;
    std::vector<std::size_t> ends;  // of each record's text in `texts`
    std::string texts;              // Windows-1251
};

[[noreturn]] void refuse(const std::string& what) {
    throw ServerError("the server holds " + what);
}

// The table's records in store order, their numbers ascending and within a record number's
// range, their texts within a record's length and the table within a store's.
CopiedRecords readRecords(Connection& connection, std::int32_t town, TableKind kind,
                          std::int64_t listed) {
    connection.exec(
        "DECLARE copied NO SCROLL CURSOR FOR SELECT number, text FROM qd.records "
        "WHERE town = $1 AND kind = $2 ORDER BY seq",
        {std::to_string(town), std::to_string(static_cast<int>(kind))});
    const std::string fetch = "FETCH " + std::to_string(kRowsPerFetch) + " FROM copied";
    CopiedRecords records;
    for (bool more = true; more;) {
        const Result rows = connection.exec(fetch);
        for (int row = 0; row < rows.rows(); ++row) {
            const long long lowest = records.numbers.empty() ? 0 : records.numbers.back() + 1LL;
            const auto number =
                static_cast<std::uint32_t>(rows.number(row, 0, lowest, format::kMaxRecordNumber));
            Unconvertible unconvertible;
            const std::optional<std::string> text =
                utf8ToCp1251Exact(rows.text(row, 1), unconvertible);
            if (!text || text->size() > format::kMaxStoredText) {
                refuse("record " + std::to_string(number) + " that no directory file can hold");
            }
            records.texts += *text;
            if (records.texts.size() + (records.numbers.size() + 1) * format::kRecordHeaderSize >
                format::kMaxStoreBytes) {
                refuse("a table larger than a directory file can hold");
            }
            records.numbers.push_back(number);
            records.ends.push_back(records.texts.size());
        }
        more = rows.rows() == kRowsPerFetch;
    }
    connection.exec("CLOSE copied");
    if (static_cast<std::int64_t>(records.numbers.size()) != listed) {
        refuse("another number of records than it lists for the town");
    }
    return records;
}

// One allocation for the whole table, with the growth room a loaded store has behind it.
void fillStore(RecordStore& store, const CopiedRecords& records) {
    store.ensureRoom(records.texts.size() + records.numbers.size() * format::kRecordHeaderSize +
                     format::kStoreGrowthStep);
    const std::string_view texts = records.texts;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < records.numbers.size(); ++i) {
        store.append(records.numbers[i], texts.substr(begin, records.ends[i] - begin));
        begin = records.ends[i];
    }
}

std::unique_ptr<Directory> copyInSnapshot(Connection& connection, const std::string& name) {
    const std::vector<PublishedTown> towns = publishedTowns(connection);
    const auto town = std::find_if(towns.begin(), towns.end(),
                                   [&name](const PublishedTown& t) { return t.name == name; });
    if (town == towns.end()) {
        return nullptr;
    }
    // The header's own marks, as loading a file checks them.
    if (!town->header.isIntact() ||
        town->header.formatLetter() != static_cast<std::uint8_t>(format::kFormatLetterA)) {
        refuse("a town header of no known format");
    }
    auto directory = std::make_unique<Directory>();
    directory->header = town->header;
    layOutTables(*directory);
    for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
        fillStore(directory->table(kind).store,
                  readRecords(connection, town->key, kind,
                              town->records[static_cast<std::size_t>(kind)]));
    }
    return directory;
}

}  // namespace

std::unique_ptr<Directory> copyTown(Connection& connection, const std::string& name) {
    connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    try {
        // Before the snapshot: a publication's swap that has not committed by then waits for the
        // copy, so that the town's row and its records come from one publication.
        connection.exec("LOCK TABLE qd.records IN ACCESS SHARE MODE");
        std::unique_ptr<Directory> directory = copyInSnapshot(connection, name);
        connection.exec("COMMIT");
        return directory;
    } catch (...) {
        connection.rollback();
        throw;
    }
}

}  // namespace qd::server
