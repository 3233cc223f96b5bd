#pragma once

// The header and the change-block region of a directory file as they lie in the file. Loading
// replaces the store reserve in memory, so `info` reads the stored header itself.

#include <cstdint>
#include <filesystem>

#include "store/directory_header.h"

namespace qd::tool {

struct StoredParts {
    DirectoryHeader header;          // unscrambled
    std::uint64_t changeRegion = 0;  // bytes from the change-block offset to the end of the file
};

// Ends the command when the offsets do not fit the file.
StoredParts readStoredParts(const std::filesystem::path& file);

}  // namespace qd::tool
