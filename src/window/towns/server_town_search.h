#pragma once

// The all-towns search over a directory server instead of the folder's towns. Each search is one
// query on the server, sent from a thread of its own; a newer search cancels the query still
// running (a cancel request to the server, sent from another thread), so a keystroke never waits
// for the answer to the one before, and a stale answer is never delivered. The window's thread
// never waits on the network. Built without the server library, there is no such search.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/town_columns.h"
#include "source/town_search.h"

namespace qd {

// A listed record with its text as the server holds it (Windows-1251).
struct TownTextRow {
    std::uint32_t town = 0;  // index into the answer's towns
    std::uint32_t number = 0;
    std::string text;
};

struct TownTextResults {
    std::vector<TownTextRow> rows;  // at most 1000
    bool more = false;
};

struct ServerAnswer {
    // The published towns in the chooser's order, as layouts without records, and their names
    // (UTF-8).
    TownList towns;
    std::vector<std::string> names;
    std::array<TownTextResults, 2> tables;  // indexed by TableKind
    // UTF-8: why there are no results (no connection, a refusal, the connection lost); empty
    // when the server answered.
    std::string failure;
};

class ServerTownSearch {
public:
    using Finished = std::function<void(const ServerAnswer&)>;

    virtual ~ServerTownSearch() = default;
    // Drops the running search (cancelling its query), then searches the server `conninfo`
    // names, connecting first when it names another one or the connection was lost. `finished`
    // runs on this object's thread on a later turn of the event loop, unless overtaken.
    virtual void start(const std::string& conninfo, TownQuery query, Finished finished) = 0;
    // Drops the running search and cancels its query; its answer never arrives.
    virtual void cancel() = 0;
    virtual bool running() const = 0;
};

// False when the program was built without the server library: there is no server search.
bool serverSearchBuilt();
// None without the server library.
std::unique_ptr<ServerTownSearch> makeServerTownSearch();

// The connection string as it may be remembered: without a password; none when it is no
// connection string.
std::optional<std::string> rememberedConninfo(const std::string& conninfo);

}  // namespace qd
