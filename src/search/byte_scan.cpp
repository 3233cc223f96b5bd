#include "search/byte_scan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qd {
namespace {

std::size_t findPairPlain(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                          ByteChoice first, ByteChoice second, std::size_t distance) {
    for (std::size_t h = from; h < to; ++h) {
        if (first.holds(bytes[h]) &&
            (distance == 0 || (bytes.size() - h > distance && second.holds(bytes[h + distance])))) {
            return h;
        }
    }
    return to;
}

#if defined(__SSE2__)
constexpr std::size_t kLane = 16;

__m128i matches(const std::uint8_t* at, ByteChoice choice) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(choice.a))),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(choice.b))));
}

std::size_t firstLane(__m128i hits) {
    const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
    return mask == 0 ? kLane : static_cast<std::size_t>(std::countr_zero(mask));
}

// Sixteen offsets per step; the second load lies `distance` bytes further on.
std::size_t findPairSse2(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                         ByteChoice first, ByteChoice second, std::size_t distance) {
    const std::uint8_t* data = bytes.data();
    std::size_t i = from;
    const std::size_t loadEnd = bytes.size() > distance ? bytes.size() - distance : 0;
    for (; i + kLane <= to && i + kLane <= loadEnd; i += kLane) {
        __m128i hits = matches(data + i, first);
        if (distance != 0) {
            hits = _mm_and_si128(hits, matches(data + i + distance, second));
        }
        if (const std::size_t lane = firstLane(hits); lane != kLane) {
            return i + lane;
        }
    }
    return findPairPlain(bytes, i, to, first, second, distance);
}
#endif

}  // namespace

std::size_t findByte(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                     ByteChoice first) {
    if (from >= to) {
        return to;
    }
    if (first.a == first.b) {
        const void* hit = std::memchr(bytes.data() + from, first.a, to - from);
        return hit == nullptr
                   ? to
                   : static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
    }
    return findBytePair(bytes, from, to, first, first, 0);
}

std::size_t findBytePair(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                         ByteChoice first, ByteChoice second, std::size_t distance) {
    if (from >= to) {
        return to;
    }
#if defined(__SSE2__)
    return findPairSse2(bytes, from, to, first, second, distance);
#else
    return findPairPlain(bytes, from, to, first, second, distance);
#endif
}

}  // namespace qd
