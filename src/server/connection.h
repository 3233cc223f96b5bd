#pragma once

// One libpq connection to a directory server. The connection string goes to libpq as given, so
// passwords come from libpq's own places (.pgpass, PGPASSFILE, a service file) and never pass
// through the program; TLS is whatever the string's sslmode asks. Every statement takes its
// values as bound parameters.

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace qd::server {

// A failure to connect or a statement the server refused, with libpq's message on one line.
class ServerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows of one statement's answer; values are UTF-8 text.
class Result {
public:
    explicit Result(pg_result* result);

    int rows() const;
    std::string text(int row, int column) const;
    // Ends with a ServerError when the value is not a whole number within [low, high].
    long long number(int row, int column, long long low, long long high) const;
    bool isNull(int row, int column) const;

private:
    std::shared_ptr<pg_result> m_result;
};

struct ConnectionLimits {
    std::chrono::seconds connect{10};
    // No statement runs longer, unless the connection string or the server sets a timeout of its
    // own; zero for none (publishing a large town takes its time).
    std::chrono::milliseconds statement{5000};
};

class Connection {
public:
    Connection(const std::string& conninfo, const ConnectionLimits& limits);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // One statement; `params` are bound as text, a null entry as SQL NULL.
    Result exec(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});
    // Ends the open transaction, if the connection still can; a failure was already told.
    void rollback() noexcept;
    // COPY ... FROM STDIN: `data` in COPY's text format.
    void copyIn(const std::string& sql, const std::string& data);
    // The connection was lost (the server stopped, the network failed): it serves no more.
    bool broken() const;
    // The session's statement timeout, as the connection string, the server or the limits set
    // it; zero for none.
    std::chrono::milliseconds statementTimeout() const { return m_statementTimeout; }

private:
    friend class QueryCanceller;

    // The result when its status is `expected` (an ExecStatusType), else a ServerError.
    Result checked(pg_result* raw, int expected);
    [[noreturn]] void fail(const std::string& what) const;

    pg_conn* m_conn = nullptr;
    std::chrono::milliseconds m_statementTimeout{0};
};

// A value for COPY's text format: backslash, tab, line feed and carriage return escaped.
std::string copyValue(const std::string& text);

}  // namespace qd::server
