/*
 * Runs town searches on a background runner over one connection that is kept between searches. A
 * start first cancels the search still running, then queues answer(), which connects if needed,
 * sends the query and copies the rows or fills in a failure text. Cancelling goes through a second
 * runner, so a statement in progress can be interrupted from outside the query thread. Both
 * runners share the Link; its mutex guards the canceller and the running ticket, while the
 * connection itself is used by the query thread.
 */
#include "window/server/server_search_job.h"

#include <utility>

#include "server/connection.h"
#include "server/conninfo.h"
#include "server/query_cancel.h"
#include "server/schema.h"
#include "server/server_search.h"
#include "server/town_layout.h"
#include "window/platform/window_texts.h"
#include "window/server/server_failure_text.h"

namespace qd {
namespace {

// Towns and names stay parallel: names[i] belongs to towns[i]. Tables are matched by index, so
// both sides must keep the same order of kinds.
void copyRows(const server::ServerResults& results, ServerAnswer& answer) {
    for (const server::PublishedTown& town : results.towns) {
        answer.towns.push_back(server::townLayout(town));
        answer.names.push_back(town.name);
    }
    for (std::size_t kind = 0; kind < results.tables.size(); ++kind) {
        const server::ServerTableRows& from = results.tables[kind];
        TownTextResults& to = answer.tables[kind];
        to.more = from.more;
        to.rows.reserve(from.rows.size());
        for (const server::ServerRow& row : from.rows) {
            to.rows.push_back({row.town, row.number, row.text});
        }
    }
}

}  // namespace

bool serverSearchBuilt() {
    return true;
}

std::unique_ptr<ServerTownSearch> makeServerTownSearch() {
    return std::make_unique<ServerSearchJob>();
}

std::optional<std::string> rememberedConninfo(const std::string& conninfo) {
    return server::withoutPassword(conninfo);
}

ServerSearchJob::ServerSearchJob() = default;

ServerSearchJob::~ServerSearchJob() {
    cancel();
}

void ServerSearchJob::start(const std::string& conninfo, TownQuery query, Finished finished) {
    // Must come before the new ticket is drawn, because the cancel request takes m_lastTicket as
    // the ticket of the search to stop.
    cancelRunning();
    const std::uint64_t ticket = ++m_lastTicket;
    m_queries.start<ServerAnswer>(
        [link = m_link, ticket, conninfo, query = std::move(query)](std::stop_token stop) {
            return answer(*link, ticket, conninfo, query, stop);
        },
        std::move(finished));
}

void ServerSearchJob::cancel() {
    cancelRunning();
    m_queries.cancel();
}

// The runner's stop token is asked first, so that a query not yet on the connection sees it.
void ServerSearchJob::cancelRunning() {
    if (!m_queries.running()) {
        return;
    }
    m_queries.cancel();
    m_cancels.start<bool>(
        [link = m_link, ticket = m_lastTicket](std::stop_token) {
            cancelQuery(*link, ticket);
            return true;
        },
        [](bool) {});
}

void ServerSearchJob::cancelQuery(Link& link, std::uint64_t ticket) {
    const std::lock_guard lock(link.mutex);
    // A late request cannot hit a newer search: one for ticket 4 does nothing once ticket 5 is
    // running, or when 0 says that none is.
    if (link.runningTicket == ticket && link.canceller != nullptr) {
        link.canceller->cancel();  // a request that fails leaves the statement to its timeout
    }
}

void ServerSearchJob::disconnect(Link& link) {
    {
        // The canceller was built from the connection and goes first, under the lock, so that no
        // cancel request is using it when the connection closes.
        const std::lock_guard lock(link.mutex);
        link.canceller.reset();
    }
    link.connection.reset();
}

void ServerSearchJob::connect(Link& link, const std::string& conninfo) {
    disconnect(link);
    link.connection = std::make_unique<server::Connection>(conninfo, server::ConnectionLimits{});
    link.conninfo = conninfo;
    const std::lock_guard lock(link.mutex);
    link.canceller = std::make_unique<server::QueryCanceller>(*link.connection);
}

// On the query thread. A search overtaken before it reaches the connection is not sent.
ServerAnswer ServerSearchJob::answer(Link& link, std::uint64_t ticket, const std::string& conninfo,
                                     const TownQuery& query, const std::stop_token& stop) {
    ServerAnswer answer;
    if (stop.stop_requested()) {
        return answer;
    }
    if (link.connection == nullptr || link.connection->broken() || link.conninfo != conninfo) {
        std::string_view failed = messages::kServerNotConnected;
        try {
            connect(link, conninfo);
            failed = messages::kServerRefused;  // a database without the towns, or not ours
            server::requireSchema(*link.connection);
        } catch (const server::ServerError& error) {
            // Also drops a connection that opened but failed the schema check; otherwise the next
            // search would reuse it unchecked.
            disconnect(link);
            answer.failure = serverFailureText(failed, error);
            return answer;
        }
    }
    {
        // The ticket is published before the stop is checked again: a cancel that came too early
        // to match it has already requested the stop, and a later one finds the ticket.
        const std::lock_guard lock(link.mutex);
        link.runningTicket = ticket;
    }
    try {
        if (!stop.stop_requested()) {
            copyRows(server::searchServer(*link.connection, query), answer);
        }
    } catch (const server::ServerError& error) {
        // libpq may learn that the server went only on the next statement.
        link.connection->rollback();
        const bool lost = link.connection->broken();
        answer.failure =
            serverFailureText(lost ? messages::kServerLost : messages::kServerRefused, error);
    }
    const std::lock_guard lock(link.mutex);
    link.runningTicket = 0;
    return answer;
}

}  // namespace qd
