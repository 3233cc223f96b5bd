#pragma once

// Demograd, a fictional town with realistic residents, streets and organisations, built in
// memory as the two record stores of a directory.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/directory_header.h"
#include "store/record_store.h"

namespace qd::tool::demo {

// File name of the demo directory (UTF-8).
inline constexpr std::string_view kTownFileName = "Демоград.qd";

struct TownSize {
    std::size_t residential = 100000;
    std::size_t organisations = 10000;
    int digits = 7;
    std::uint64_t seed = 1;
};

struct Town {
    DirectoryHeader header;  // unscrambled
    RecordStore residential;
    RecordStore organisation;
    std::uint32_t versionStamp = 0;
};

// Records of both tables together that a number length allows: numbers stay unique, start with
// 2 to 9, and fill at most half of the numbers there are.
std::size_t maxRecords(int digits);

// The same size and seed always give the same town.
Town buildTown(const TownSize& size);

}  // namespace qd::tool::demo
