#pragma once

// Asks the server to stop the statement a connection is running, from another thread than the
// one waiting for it; that thread then gets the statement's failure. libpq's cancel request
// travels on a connection of its own, so it may take as long as connecting does.

#include <string>

struct pg_cancel;

namespace qd::server {

class Connection;

class QueryCanceller {
public:
    explicit QueryCanceller(Connection& connection);
    ~QueryCanceller();
    QueryCanceller(const QueryCanceller&) = delete;
    QueryCanceller& operator=(const QueryCanceller&) = delete;

    // Empty when the request was sent (the statement may have ended meanwhile), else why not.
    std::string cancel();

private:
    pg_cancel* m_cancel = nullptr;
};

}  // namespace qd::server
