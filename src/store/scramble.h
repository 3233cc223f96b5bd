#pragma once

// The three scrambles of the directory file. Each is an XOR with a fixed sequence, so applying
// it twice restores the bytes.

#include <cstdint>
#include <span>

#include "store/field_tables.h"

namespace qd {

// 32-bit linear congruential generator; a draw advances the state and scales it into 0..n-1.
class ScrambleGenerator {
public:
    explicit ScrambleGenerator(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t draw(std::uint32_t range);

private:
    std::uint32_t m_state;
};

// Header bytes 1..734 (0-based); bytes 0 and 735 are left alone.
void scrambleHeader(std::span<std::uint8_t> header);

// Sparse scramble of one packed base block. A block whose stride comes out as zero stays as it
// is: the stride would never advance.
void scrambleBaseBlock(std::span<std::uint8_t> packed, TableKind table);

// Change mask over a packed change stream (the whole region after the change-block prefix).
void maskChangeStream(std::span<std::uint8_t> packed);

}  // namespace qd
