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
