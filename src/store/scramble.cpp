/*
 * XORs generated or fixed bytes into the header, the packed base blocks and the change stream.
 * Sizes stay the same and each call starts its generator from a fixed seed, so a second call with
 * the same arguments restores the bytes.
 */
#include "store/scramble.h"

#include <algorithm>

#include "store/format.h"

namespace qd {

std::uint32_t ScrambleGenerator::draw(std::uint32_t range) {
    m_state = m_state * format::kScrambleMultiplier + 1;
    // Scales the 32-bit state to 0 up to range - 1: state 0x80000000 with range 10 gives 5.
    return static_cast<std::uint32_t>((std::uint64_t{m_state} * range) >> 32);
}

void scrambleHeader(std::span<std::uint8_t> header) {
    ScrambleGenerator generator(format::kHeaderSeed);
    const std::size_t end = std::min(header.size(), format::header::kCheckLetter + 1);
    for (std::size_t i = 1; i < end; ++i) {
        header[i] ^= static_cast<std::uint8_t>(generator.draw(format::kHeaderDrawRange));
    }
}

void scrambleBaseBlock(std::span<std::uint8_t> packed, TableKind table) {
    const bool residential = table == TableKind::Residential;
    const std::size_t start =
        residential ? format::kResidentialScrambleStart : format::kOrganisationScrambleStart;
    const std::size_t divisor =
        residential ? format::kResidentialScrambleDivisor : format::kOrganisationScrambleDivisor;
    const std::size_t stride = packed.size() / divisor;
    // A block shorter than the divisor stays unchanged; with stride 0 the loop would never
    // advance.
    if (stride == 0) {
        return;
    }
    ScrambleGenerator generator(residential ? format::kResidentialSeed : format::kOrganisationSeed);
    for (std::size_t p = start; p < packed.size(); p += stride) {
        packed[p - 1] ^= static_cast<std::uint8_t>(generator.draw(format::kBlockDrawRange));
    }
}

void maskChangeStream(std::span<std::uint8_t> packed) {
    // Positions count from 1, hence the p - 1.
    for (std::size_t p = format::kChangeMaskStart; p < packed.size();
         p += format::kChangeMaskStep) {
        packed[p - 1] ^= format::kChangeMaskByte;
    }
}

}  // namespace qd
