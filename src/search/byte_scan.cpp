#include "search/byte_scan.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QD_X86_VECTORS 1
#endif

namespace qd {
namespace {

bool pairAt(std::span<const std::uint8_t> bytes, std::size_t h, ByteTest first, ByteTest second,
            std::size_t distance) {
    return first.holds(bytes[h]) && bytes.size() - h > distance &&
           second.holds(bytes[h + distance]);
}

std::size_t findPairPlain(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                          ByteTest first, ByteTest second, std::size_t distance) {
    for (std::size_t h = from; h < to; ++h) {
        if (pairAt(bytes, h, first, second, distance)) {
            return h;
        }
    }
    return to;
}

// The offsets below this one may be tested a whole vector at a time, `distance` further included.
std::size_t vectorEnd(std::span<const std::uint8_t> bytes, std::size_t to, std::size_t distance) {
    const std::size_t loadEnd = bytes.size() > distance ? bytes.size() - distance : 0;
    return to < loadEnd ? to : loadEnd;
}

#if defined(QD_X86_VECTORS)

struct Avx2Test {
    __m256i mask;
    __m256i value;
};

__attribute__((target("avx2"))) Avx2Test avx2Test(ByteTest test) {
    return {_mm256_set1_epi8(static_cast<char>(test.mask)),
            _mm256_set1_epi8(static_cast<char>(test.value))};
}

// 0xFF in each lane whose byte at `at` passes `first` and whose byte `distance` further on
// passes `second`.
__attribute__((target("avx2"))) inline __m256i avx2Hits(const std::uint8_t* at,
                                                        std::size_t distance, const Avx2Test& first,
                                                        const Avx2Test& second) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + distance));
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, first.mask), first.value),
                            _mm256_cmpeq_epi8(_mm256_or_si256(b, second.mask), second.value));
}

// 64 offsets per step in two 32-byte halves.
__attribute__((target("avx2"))) std::size_t findPairAvx2(std::span<const std::uint8_t> bytes,
                                                         std::size_t from, std::size_t to,
                                                         ByteTest first, ByteTest second,
                                                         std::size_t distance) {
    const std::uint8_t* data = bytes.data();
    const Avx2Test a = avx2Test(first);
    const Avx2Test b = avx2Test(second);
    const std::size_t end = vectorEnd(bytes, to, distance);
    std::size_t i = from;
    for (; i + 64 <= end; i += 64) {
        const __m256i low = avx2Hits(data + i, distance, a, b);
        const __m256i high = avx2Hits(data + i + 32, distance, a, b);
        const __m256i any = _mm256_or_si256(low, high);
        if (!_mm256_testz_si256(any, any)) {
            const std::uint64_t mask =
                static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32);
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
    return findPairPlain(bytes, i, to, first, second, distance);
}

std::size_t findPairSse2(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                         ByteTest first, ByteTest second, std::size_t distance) {
    const std::uint8_t* data = bytes.data();
    const __m128i firstMask = _mm_set1_epi8(static_cast<char>(first.mask));
    const __m128i firstValue = _mm_set1_epi8(static_cast<char>(first.value));
    const __m128i secondMask = _mm_set1_epi8(static_cast<char>(second.mask));
    const __m128i secondValue = _mm_set1_epi8(static_cast<char>(second.value));
    const std::size_t end = vectorEnd(bytes, to, distance);
    std::size_t i = from;
    for (; i + 16 <= end; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + distance));
        const __m128i hit = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstMask), firstValue),
                                          _mm_cmpeq_epi8(_mm_or_si128(b, secondMask), secondValue));
        if (const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hit)); mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
    return findPairPlain(bytes, i, to, first, second, distance);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");

#endif

std::size_t findPair(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                     ByteTest first, ByteTest second, std::size_t distance) {
#if defined(QD_X86_VECTORS)
    return kHasAvx2 ? findPairAvx2(bytes, from, to, first, second, distance)
                    : findPairSse2(bytes, from, to, first, second, distance);
#else
    return findPairPlain(bytes, from, to, first, second, distance);
#endif
}

}  // namespace

std::size_t findByte(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                     ByteTest first) {
    if (from >= to) {
        return to;
    }
    if (first.mask == 0) {
        const void* hit = std::memchr(bytes.data() + from, first.value, to - from);
        return hit == nullptr
                   ? to
                   : static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
    }
    return findPair(bytes, from, to, first, first, 0);
}

std::size_t findBytePair(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                         ByteTest first, ByteTest second, std::size_t distance) {
    return from >= to ? to : findPair(bytes, from, to, first, second, distance);
}

std::size_t countBytePairs(std::span<const std::uint8_t> bytes, ByteTest first, ByteTest second,
                           std::size_t distance) {
    std::size_t count = 0;
    for (std::size_t h = findBytePair(bytes, 0, bytes.size(), first, second, distance);
         h < bytes.size(); h = findBytePair(bytes, h + 1, bytes.size(), first, second, distance)) {
        ++count;
    }
    return count;
}

}  // namespace qd
