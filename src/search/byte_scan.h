#pragma once

// Fast forward search for one of two byte values, the core of the store scan.

#include <cstddef>
#include <cstdint>

namespace qd {

// Offset of the first byte in [from, to) of `data` equal to `a` or `b`; `to` when there is none.
std::size_t findEitherByte(const std::uint8_t* data, std::size_t from, std::size_t to,
                           std::uint8_t a, std::uint8_t b);

}  // namespace qd
