#include "search/byte_scan.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qd {
namespace {

std::size_t findEitherPlain(const std::uint8_t* data, std::size_t from, std::size_t to,
                            std::uint8_t a, std::uint8_t b) {
    for (std::size_t i = from; i < to; ++i) {
        if (data[i] == a || data[i] == b) {
            return i;
        }
    }
    return to;
}

#if defined(__SSE2__)
// 32 bytes per step: two loads, four compares, one test.
std::size_t findEitherSse2(const std::uint8_t* data, std::size_t from, std::size_t to,
                           std::uint8_t a, std::uint8_t b) {
    constexpr std::size_t kStep = 32;
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    std::size_t i = from;
    for (; to - i >= kStep; i += kStep) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16));
        const __m128i hitsLo = _mm_or_si128(_mm_cmpeq_epi8(lo, va), _mm_cmpeq_epi8(lo, vb));
        const __m128i hitsHi = _mm_or_si128(_mm_cmpeq_epi8(hi, va), _mm_cmpeq_epi8(hi, vb));
        const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hitsLo)) |
                          static_cast<std::uint32_t>(_mm_movemask_epi8(hitsHi)) << 16;
        if (mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
    return findEitherPlain(data, i, to, a, b);
}
#endif

}  // namespace

std::size_t findEitherByte(const std::uint8_t* data, std::size_t from, std::size_t to,
                           std::uint8_t a, std::uint8_t b) {
    if (from >= to) {
        return to;
    }
    if (a == b) {
        const void* hit = std::memchr(data + from, a, to - from);
        return hit == nullptr
                   ? to
                   : static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
    }
#if defined(__SSE2__)
    return findEitherSse2(data, from, to, a, b);
#else
    return findEitherPlain(data, from, to, a, b);
#endif
}

}  // namespace qd
