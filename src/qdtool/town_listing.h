#pragma once

// qdtool search over several directory files or folders at once: the towns, loaded in parallel,
// searched together, each line led by the town's name.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "source/town_search.h"
#include "store/field_tables.h"

namespace qd::tool {

struct TownPlace {
    std::string name;  // as the chooser shows it, without its leading space
    std::filesystem::path file;
};

// The towns named by files and folders, in the order given; a folder gives its directory files
// in the chooser's order, named as the chooser of a window started there names them. A file
// elsewhere than the current folder is named with its folder, as the chooser names it.
std::vector<TownPlace> townsOf(const std::vector<std::string>& places);

struct TownListing {
    std::optional<TableKind> table;  // none: both tables, each line saying which
    bool townColumn = true;
    bool raw = false;
    bool separated = false;  // an empty line after each query's results
};

// Loads the towns, runs each query over all of them and lists the results. Towns that cannot be
// loaded are reported on stderr and skipped; the command then fails after listing the rest.
void listTownSearches(const std::vector<TownPlace>& towns, const std::vector<TownQuery>& queries,
                      const TownListing& listing);

}  // namespace qd::tool
