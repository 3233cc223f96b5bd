#pragma once

// Fast forward search for a byte, or for two bytes at a fixed distance, each given as one or two
// byte values: the core of the store scan.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qd {

// One or two byte values; `a == b` when one is enough.
struct ByteChoice {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    bool holds(std::uint8_t v) const { return v == a || v == b; }
};

// The first offset h in [from, to) with bytes[h] in `first`; `to` when there is none.
std::size_t findByte(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                     ByteChoice first);

// The first offset h in [from, to) with bytes[h] in `first` and bytes[h + distance] in `second`;
// `to` when there is none. `to` must not exceed bytes.size().
std::size_t findBytePair(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                         ByteChoice first, ByteChoice second, std::size_t distance);

}  // namespace qd
