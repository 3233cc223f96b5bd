#pragma once

// What loading a directory file found, in qdtool's own words: the window shows the core's texts,
// the command line speaks English.

#include <filesystem>
#include <string>

#include "store/loader.h"

namespace qd::tool {

// Empty for a clean load.
std::string loadMessage(const LoadResult& result, const std::filesystem::path& file);
// The same from the status of a load and the core's message of it.
std::string loadMessage(LoadStatus status, const std::string& coreMessage,
                        const std::filesystem::path& file);

}  // namespace qd::tool
