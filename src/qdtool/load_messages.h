#pragma once

// What loading a directory file found, in qdtool's own words: the command line speaks English.

#include <filesystem>
#include <string>

#include "store/loader.h"

namespace qd::tool {

// Empty for a clean load.
std::string loadMessage(const LoadResult& result, const std::filesystem::path& file);
// The same from the status of a load and, for a file that could not be read, the reason.
std::string loadMessage(LoadStatus status, const Failure& reason,
                        const std::filesystem::path& file);

}  // namespace qd::tool
