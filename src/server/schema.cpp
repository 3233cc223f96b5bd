#include "server/schema.h"

#include <optional>
#include <string>

namespace qd::server {
namespace {

constexpr const char* kCreate[] = {
    "CREATE EXTENSION IF NOT EXISTS pg_trgm",
    "CREATE SCHEMA qd",
    "CREATE TABLE qd.schema_version (version integer NOT NULL)",
    "INSERT INTO qd.schema_version VALUES (0)",  // set to this version with the rest
    "CREATE SEQUENCE qd.town_keys AS integer",
    R"(CREATE TABLE qd.towns (
    key integer PRIMARY KEY,
    name text NOT NULL UNIQUE,
    generation integer NOT NULL,
    header bytea NOT NULL,
    number_length integer NOT NULL,
    residential_columns integer NOT NULL,
    organisation_columns integer NOT NULL,
    residential_records bigint NOT NULL,
    organisation_records bigint NOT NULL,
    version_stamp bigint NOT NULL,
    file_stamp text NOT NULL,
    published timestamptz NOT NULL DEFAULT now()))",
    R"(CREATE TABLE qd.census (
    town integer NOT NULL,
    kind smallint NOT NULL,
    piece text NOT NULL,
    records bigint NOT NULL,
    most integer NOT NULL,
    PRIMARY KEY (town, kind, piece)))",
    R"(CREATE TABLE qd.records (
    town integer NOT NULL,
    kind smallint NOT NULL,
    seq integer NOT NULL,
    number bigint NOT NULL,
    text text NOT NULL,
    folded text NOT NULL,
    rare text[]) PARTITION BY LIST (town))",
};

// From version 1: the census learns how many records hold a piece and how often one record holds
// it, and each record lists its rare pieces. The census of towns published before is dropped, so
// no search skips or narrows their tables until they are published again.
constexpr const char* kFromVersion1[] = {
    "DELETE FROM qd.census",
    "ALTER TABLE qd.census ADD COLUMN records bigint NOT NULL",
    "ALTER TABLE qd.census ADD COLUMN most integer NOT NULL",
    "ALTER TABLE qd.records ADD COLUMN rare text[]",
};

// The version the server holds; none without the schema.
std::optional<long long> storedVersion(Connection& connection) {
    // Looked up without privileges, so that a role without them hears "permission denied".
    const Result present =
        connection.exec("SELECT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'qd')");
    if (present.text(0, 0) != "t") {
        return std::nullopt;
    }
    const Result version = connection.exec("SELECT version FROM qd.schema_version");
    if (version.rows() != 1) {
        throw ServerError("the server's schema has no version");
    }
    return version.number(0, 0, 0, 1'000'000);
}

void requireVersion(long long version) {
    if (version != kSchemaVersion) {
        throw ServerError(
            "the server's schema is version " + std::to_string(version) +
            ", this program knows version " + std::to_string(kSchemaVersion) +
            (version < kSchemaVersion ? "; publishing with it upgrades the server" : ""));
    }
}

template <std::size_t N>
void runInTransaction(Connection& connection, const char* const (&statements)[N]) {
    connection.exec("BEGIN");
    try {
        for (const char* statement : statements) {
            connection.exec(statement);
        }
        connection.exec("UPDATE qd.schema_version SET version = $1",
                        {std::to_string(kSchemaVersion)});
        connection.exec("COMMIT");
    } catch (...) {
        connection.rollback();
        throw;
    }
}

}  // namespace

void ensureSchema(Connection& connection) {
    const auto version = storedVersion(connection);
    if (!version) {
        runInTransaction(connection, kCreate);
    } else if (*version == 1) {
        runInTransaction(connection, kFromVersion1);
    } else {
        requireVersion(*version);
    }
}

void requireSchema(Connection& connection) {
    const auto version = storedVersion(connection);
    if (!version) {
        throw ServerError("the server holds no published towns (no schema qd)");
    }
    requireVersion(*version);
}

}  // namespace qd::server
