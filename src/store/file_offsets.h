#pragma once

// The stored offsets that locate the parts of an existing directory file, read and checked
// against the file before any rewrite relies on them.

#include <array>
#include <cstdint>
#include <filesystem>

#include "store/file_io.h"
#include "store/format.h"
#include "store/status.h"

namespace qd {

// Reads the change-block offset X at offset 0. It must lie within the file and leave room in
// front of it for the header, the base-data length and the second stamp copy.
Status readChangeBlockOffset(File& file, const std::filesystem::path& path,
                             std::uint64_t& changeBlockOffset);

// Reads the base-data length Y at X - 8 and gives the header position X - Y - 736, which must lie
// behind the change-block offset field.
Status readHeaderPosition(File& file, const std::filesystem::path& path,
                          std::uint64_t changeBlockOffset, std::uint64_t& headerPosition);

// The bytes around the base data: everything in front of it and the trailer behind it. A save
// leaves them as they are; a rebuild of the base changes them.
struct BaseFrame {
    std::array<std::uint8_t, format::kBaseDataOffset> front{};
    std::array<std::uint8_t, format::kBaseTrailerSize> trailer{};
};

// `changeBlockOffset` as readChangeBlockOffset gave it, which leaves room for both parts.
Status readBaseFrame(File& file, std::uint64_t changeBlockOffset, BaseFrame& out);

}  // namespace qd
