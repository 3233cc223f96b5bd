#pragma once

// The directories the benchmarks run on and helpers shared by the benchmark files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/directory.h"

namespace qd::bench {

// The large (1M residential) and the small (10x smaller) demo directory, from QD_BENCH_LARGE and
// QD_BENCH_SMALL.
const std::filesystem::path& largeDirectory();
const std::filesystem::path& smallDirectory();

// The largest demo directory (about 4 000 000 residential records) from QD_BENCH_HUGE, empty when
// it is not set.
const std::filesystem::path& hugeDirectory();

// Loaded once and kept for benchmarks that only read or edit in memory.
Directory& loadedLarge();
Directory& loadedHuge();

// A copy of `source` in a scratch folder, for benchmarks that rewrite files.
std::filesystem::path scratchCopy(const std::filesystem::path& source, std::string_view name);

// Changes `count` records spread evenly over the first `span` residential records (all of them
// when span is 0): the subscriber value becomes "x", as typing would.
void editSpread(Directory& directory, std::size_t count, std::size_t span = 0);

struct PackedBlock {
    std::vector<std::uint8_t> packed;
    std::size_t plainSize;
};

// The two base blocks of a file written by optimisation, unscrambled.
std::vector<PackedBlock> readBaseBlocks(const std::filesystem::path& path);

// The loading anchor: libdeflate inflating the blocks into fresh huge-page buffers.
void inflateIntoHugePages(const std::vector<PackedBlock>& blocks);

// The scanning anchor: memchr over the bytes for every occurrence of `byte` (their rarest one).
std::uint8_t rarestByte(std::span<const std::uint8_t> bytes);
std::size_t countWithMemchr(std::span<const std::uint8_t> bytes, std::uint8_t byte);

// UTF-8 to the universal search pattern.
std::string universalPattern(std::string_view utf8);

}  // namespace qd::bench
