/*
 * Takes libpq's cancel data from the connection at construction, so that cancel() can run on
 * another thread without touching the connection object.
 */
#include "server/query_cancel.h"

#include <libpq-fe.h>

#include <array>

#include "server/connection.h"

namespace qd::server {

QueryCanceller::QueryCanceller(Connection& connection) : m_cancel(PQgetCancel(connection.m_conn)) {}

QueryCanceller::~QueryCanceller() {
    PQfreeCancel(m_cancel);
}

std::string QueryCanceller::cancel() {
    // PQgetCancel gives null when the connection is not open.
    if (m_cancel == nullptr) {
        return "the connection cannot be cancelled";
    }
    std::array<char, 256> error{};
    if (PQcancel(m_cancel, error.data(), static_cast<int>(error.size())) == 0) {
        return error.data();
    }
    return {};
}

}  // namespace qd::server
