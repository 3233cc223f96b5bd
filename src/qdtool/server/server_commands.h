#pragma once

// qdtool's commands on a directory server: publish, and search --server.

#include <string>
#include <vector>

#include "qdtool/town_listing.h"

namespace CLI {
class App;
}

namespace qd::tool {

void addPublishCommand(CLI::App& app);

// Runs each query over the server's towns (or those named in `towns`) and lists the results as
// a search over a folder lists them.
void listServerSearches(const std::string& conninfo, const std::vector<std::string>& towns,
                        const std::vector<TownQuery>& queries, const TownListing& listing);

}  // namespace qd::tool
