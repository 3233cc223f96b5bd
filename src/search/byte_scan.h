#pragma once

// Fast forward search for a byte, or for two bytes at a fixed distance, over a whole store: the
// core of the store scan. Vector code where the processor has it, chosen at run time.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qd {

// The bytes v with (v | mask) == value. Both cases of a Cyrillic letter differ only in bit 0x20,
// so a small letter with mask 0x20 also takes its capital, in one comparison.
struct ByteTest {
    std::uint8_t mask = 0;
    std::uint8_t value = 0;
    bool holds(std::uint8_t v) const { return static_cast<std::uint8_t>(v | mask) == value; }
};

// A byte test `distance` bytes after the offset tested.
struct ByteProbe {
    ByteTest test;
    std::size_t distance = 0;
};
inline constexpr std::size_t kMaxProbes = 4;

// The first offset h in [from, to) where the byte of every probe passes its test; `to` when there
// is none. The first two probes (or the only one) are scanned for, the others checked only where
// those two hold, so that they cost nearly nothing where the first two are rare. 1 to kMaxProbes
// probes.
std::size_t findProbes(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                       std::span<const ByteProbe> probes);

// The first offset h in [from, to) with bytes[h] in `first`; `to` when there is none.
std::size_t findByte(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                     ByteTest first);

// The first offset h in [from, to) with bytes[h] in `first` and bytes[h + distance] in `second`;
// `to` when there is none. `to` must not exceed bytes.size().
std::size_t findBytePair(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                         ByteTest first, ByteTest second, std::size_t distance);

// How many offsets h have bytes[h] in `first` and bytes[h + distance] in `second`.
std::size_t countBytePairs(std::span<const std::uint8_t> bytes, ByteTest first, ByteTest second,
                           std::size_t distance);

}  // namespace qd
