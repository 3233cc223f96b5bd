/*
 * Wraps a libpq connection and its results in objects that release them, and turns failures into
 * ServerError with a one-line message. Connecting also fixes the client encoding and settles the
 * statement timeout, using the same exec that callers use later. Single statements go through exec
 * and bulk rows through copyIn; a result whose status is not the expected one is turned into an
 * error in one place. Values travel as text in both directions.
 */
#include "server/connection.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace qd::server {
namespace {

// libpq's messages span lines; a message of the program stays on one.
std::string oneLine(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    std::string line;
    bool lineStart = true;
    for (const char c : text) {
        if (c == '\n') {
            line += "; ";
            lineStart = true;
        } else if (c != '\r' && !(lineStart && (c == '\t' || c == ' '))) {
            line += c;
            lineStart = false;
        }
    }
    return line.empty() ? "no message from the server" : line;
}

}  // namespace

// Takes ownership: copies of a Result share one libpq result, and the last of them clears it.
Result::Result(pg_result* result) : m_result(result, PQclear) {}

int Result::rows() const {
    return PQntuples(m_result.get());
}

std::string Result::text(int row, int column) const {
    // For SQL NULL libpq gives an empty value, so only isNull tells NULL from an empty text.
    return std::string(PQgetvalue(m_result.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(m_result.get(), row, column)));
}

long long Result::number(int row, int column, long long low, long long high) const {
    const std::string value = text(row, column);
    long long n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text must be the number: "12a", " 12" and the empty text of a NULL are all
    // refused.
    if (error != std::errc{} || end != value.data() + value.size() || n < low || n > high) {
        throw ServerError("the server sent a number out of range: " + value);
    }
    return n;
}

bool Result::isNull(int row, int column) const {
    return PQgetisnull(m_result.get(), row, column) != 0;
}

Connection::Connection(const std::string& conninfo, const ConnectionLimits& limits) {
    // The caller's string comes last and is expanded, so its own settings win.
    const std::string connectTimeout = std::to_string(limits.connect.count());
    // A network that goes silent mid-query ends the connection within about half a minute
    // rather than when the system's TCP gives up, which takes hours.
    const char* keywords[] = {"connect_timeout",
                              "keepalives_idle",
                              "keepalives_interval",
                              "keepalives_count",
                              "tcp_user_timeout",
                              "client_encoding",
                              "dbname",
                              nullptr};
    // Matched to the keywords by position. Keepalives give up after about 10 + 3 * 5 = 25 seconds
    // of silence; tcp_user_timeout is in milliseconds and allows sent data 30 seconds without an
    // answer.
    const char* values[] = {connectTimeout.c_str(), "10",   "5", "3", "30000", "UTF8",
                            conninfo.c_str(),       nullptr};
    m_conn = PQconnectdbParams(keywords, values, 1);
    // Null means that no connection object could be made; a refused connection still gives one,
    // which holds the message and has to be finished.
    if (m_conn == nullptr) {
        throw ServerError("cannot connect to the server: out of memory");
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        // The message is copied out before PQfinish frees it.
        const std::string message = oneLine(PQerrorMessage(m_conn));
        PQfinish(m_conn);
        throw ServerError("cannot connect to the server: " + message);
    }
    // The server's notices (a table dropped only if it exists) are no news to the user.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    // The client encoding is fixed: text crosses as UTF-8 whatever the string said.
    if (PQsetClientEncoding(m_conn, "UTF8") != 0) {
        fail("cannot use UTF-8 with the server");
    }
    // A timeout that the connection string or the server's settings give is kept.
    if (exec("SELECT current_setting('statement_timeout') = '0'").text(0, 0) == "t") {
        // The last argument, false, makes the setting last for the session and not just for one
        // transaction.
        exec("SELECT set_config('statement_timeout', $1, false)",
             {std::to_string(limits.statement.count())});
    }
    // Read back whoever set it. pg_settings gives plain milliseconds, where current_setting would
    // give text with a unit, such as "5s", that number() refuses.
    m_statementTimeout = std::chrono::milliseconds(
        exec("SELECT setting FROM pg_settings WHERE name = 'statement_timeout'")
            .number(0, 0, 0, INT32_MAX));
}

Connection::~Connection() {
    PQfinish(m_conn);
}

void Connection::fail(const std::string& what) const {
    throw ServerError(what + ": " + oneLine(PQerrorMessage(m_conn)));
}

Result Connection::checked(pg_result* raw, int expected) {
    // Owned before the checks, so that a throw below still clears it. With no result at all the
    // message can come only from the connection.
    Result result(raw);
    if (raw == nullptr) {
        fail("the server did not answer");
    }
    if (PQresultStatus(raw) != expected) {
        throw ServerError("the server refused: " + oneLine(PQresultErrorMessage(raw)));
    }
    return result;
}

Result Connection::exec(const std::string& sql,
                        const std::vector<std::optional<std::string>>& params) {
    // These pointers lead into the strings of `params`, which outlive the call; a null pointer is
    // how libpq takes SQL NULL.
    std::vector<const char*> values;
    for (const auto& param : params) {
        values.push_back(param ? param->c_str() : nullptr);
    }
    pg_result* raw = PQexecParams(m_conn, sql.c_str(), static_cast<int>(values.size()), nullptr,
                                  values.data(), nullptr, nullptr, 0);
    // A statement that returns no rows, such as CREATE TABLE, is a success as well and gives a
    // Result with none.
    if (raw != nullptr && PQresultStatus(raw) == PGRES_COMMAND_OK) {
        return Result(raw);
    }
    return checked(raw, PGRES_TUPLES_OK);
}

void Connection::rollback() noexcept {
    // PQclear accepts null, so a lost connection does no harm here; the outcome is dropped.
    PQclear(PQexec(m_conn, "ROLLBACK"));
}

bool Connection::broken() const {
    return PQstatus(m_conn) != CONNECTION_OK;
}

void Connection::copyIn(const std::string& sql, const std::string& data) {
    checked(PQexec(m_conn, sql.c_str()), PGRES_COPY_IN);
    // Pieces of 1 MiB keep each size within the int that libpq takes: 2.5 MiB goes in three calls.
    // A piece may end inside a row or a character, since COPY reads the data as one stream.
    constexpr std::size_t kChunk = 1 << 20;
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        const std::size_t size = std::min(kChunk, data.size() - at);
        if (PQputCopyData(m_conn, data.data() + at, static_cast<int>(size)) != 1) {
            fail("cannot send records to the server");
        }
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1) {
        fail("cannot send records to the server");
    }
    // Sending only queues the rows; whether the server took them, with every constraint met, is
    // told here. The results must then be read until null, or the connection accepts no further
    // statement.
    checked(PQgetResult(m_conn), PGRES_COMMAND_OK);
    // The end of the COPY's results.
    while (pg_result* rest = PQgetResult(m_conn)) {
        PQclear(rest);
    }
}

std::string copyValue(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Going byte by byte is right for UTF-8, where these four ASCII values never occur inside
        // a longer character. A text of \N is sent as \\N and so is not read as COPY's NULL.
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace qd::server
