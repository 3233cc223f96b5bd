#pragma once

// The all-towns search on a directory server through libpq. One connection, opened on the query
// thread and kept between searches; the query runs on one JobRunner, and a cancel request for it
// on another, so that neither the window's thread nor the next query waits for the server to
// notice. A ticket names each query: a cancel request reaches only the query it was meant for.

#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>

#include "window/platform/job_runner.h"
#include "window/towns/server_town_search.h"

namespace qd::server {
class Connection;
class QueryCanceller;
}  // namespace qd::server

namespace qd {

class ServerSearchJob final : public ServerTownSearch {
public:
    ServerSearchJob();
    ~ServerSearchJob() override;

    void start(const std::string& conninfo, TownQuery query, Finished finished) override;
    void cancel() override;
    bool running() const override { return m_queries.running(); }

private:
    // What the query thread and the cancel thread share; the connection itself is the query
    // thread's alone.
    struct Link {
        std::unique_ptr<server::Connection> connection;
        std::string conninfo;  // the one connected to
        std::mutex mutex;      // guards what follows
        std::unique_ptr<server::QueryCanceller> canceller;
        std::uint64_t runningTicket = 0;  // the query on the connection now; 0 for none
    };

    static ServerAnswer answer(Link& link, std::uint64_t ticket, const std::string& conninfo,
                               const TownQuery& query, const std::stop_token& stop);
    static void connect(Link& link, const std::string& conninfo);
    static void disconnect(Link& link);
    static void cancelQuery(Link& link, std::uint64_t ticket);
    void cancelRunning();

    std::shared_ptr<Link> m_link = std::make_shared<Link>();
    std::uint64_t m_lastTicket = 0;
    // Declared last: their threads end first, while what they use still stands.
    JobRunner m_cancels;
    JobRunner m_queries;
};

}  // namespace qd
