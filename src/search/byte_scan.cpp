/*
 * Finds the first offset in a range at which one or more byte tests hold, each at its own distance
 * from that offset. The four public functions reduce to the same probe search, except that an
 * exact single byte goes to memchr. On x86 a processor check picks 64-offset or 16-offset blocks,
 * and both vector loops hand their remaining offsets to the plain loop, which is also the whole
 * search on other processors. The searches keep no state between calls, and the end of the range
 * doubles as the "not found" result.
 */
#include "search/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))  // i686 may lack SSE2
#include <immintrin.h>
#define QD_X86_VECTORS 1
#endif

namespace qd {
namespace {

// Subtracting h from the size, instead of adding distance to h, keeps the bound check from
// wrapping; h must not exceed the size. With 10 bytes, h = 8 and distance 2, 2 > 2 is false, so
// bytes[10] is not read.
bool holdsAt(std::span<const std::uint8_t> bytes, std::size_t h, const ByteProbe& probe) {
    return bytes.size() - h > probe.distance && probe.test.holds(bytes[h + probe.distance]);
}

bool allHoldAt(std::span<const std::uint8_t> bytes, std::size_t h,
               std::span<const ByteProbe> probes) {
    return std::all_of(probes.begin(), probes.end(),
                       [&](const ByteProbe& probe) { return holdsAt(bytes, h, probe); });
}

std::size_t findPlain(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                      std::span<const ByteProbe> probes) {
    for (std::size_t h = from; h < to; ++h) {
        if (allHoldAt(bytes, h, probes)) {
            return h;
        }
    }
    return to;
}

#if defined(QD_X86_VECTORS)

// The offsets below this one may be tested a whole vector at a time, every probe included.
std::size_t vectorEnd(std::span<const std::uint8_t> bytes, std::size_t to,
                      std::span<const ByteProbe> probes) {
    // The farthest probe sets the limit, because its load ends last. With 100 bytes and a farthest
    // distance of 3 the limit is 97: a 64-offset block may start at 33 at the latest, and its last
    // load then ends exactly at byte 100.
    std::size_t farthest = 0;
    for (const ByteProbe& probe : probes) {
        farthest = std::max(farthest, probe.distance);
    }
    // A store no longer than the farthest distance gives 0 instead of a wrapped difference, which
    // leaves everything to the plain loop.
    const std::size_t loadEnd = bytes.size() > farthest ? bytes.size() - farthest : 0;
    return to < loadEnd ? to : loadEnd;
}

// The first two probes are scanned for; a single probe stands for both.
const ByteProbe& scannedSecond(std::span<const ByteProbe> probes) {
    return probes.size() > 1 ? probes[1] : probes[0];
}

// How far ahead of the scan the store is fetched into the cache: the processor's own prefetching
// stops at every 4 KB boundary, and the scan is bound by memory.
constexpr std::size_t kFetchAhead = 4096;

struct Avx2Test {
    __m256i mask;
    __m256i value;
    std::size_t distance;
};

// Built with AVX2 enabled for this function alone, so the rest of the file still runs on
// processors without it. The AVX2 functions may be reached only after kHasAvx2 is checked.
__attribute__((target("avx2"))) Avx2Test avx2Test(const ByteProbe& probe) {
    return {_mm256_set1_epi8(static_cast<char>(probe.test.mask)),
            _mm256_set1_epi8(static_cast<char>(probe.test.value)), probe.distance};
}

// 0xFF in each of the 32 lanes from `at` whose probed byte passes the test.
__attribute__((target("avx2"))) inline __m256i avx2Hits(const std::uint8_t* at,
                                                        const Avx2Test& test) {
    // The load is unaligned because both the scan offset and the probe distance are arbitrary.
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + test.distance));
    return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, test.mask), test.value);
}

// 64 offsets per step in two 32-byte halves.
__attribute__((target("avx2"))) std::size_t findAvx2(std::span<const std::uint8_t> bytes,
                                                     std::size_t from, std::size_t to,
                                                     std::span<const ByteProbe> probes) {
    const std::uint8_t* data = bytes.data();
    const Avx2Test a = avx2Test(probes[0]);
    const Avx2Test b = avx2Test(scannedSecond(probes));
    const std::size_t end = vectorEnd(bytes, to, probes);
    std::size_t i = from;
    for (; i + 64 <= end; i += 64) {
        // Near the end this address lies beyond the store; a prefetch is only a hint and does not
        // fault there.
        _mm_prefetch(reinterpret_cast<const char*>(data + i + kFetchAhead), _MM_HINT_T0);
        __m256i low = _mm256_and_si256(avx2Hits(data + i, a), avx2Hits(data + i, b));
        __m256i high = _mm256_and_si256(avx2Hits(data + i + 32, a), avx2Hits(data + i + 32, b));
        __m256i any = _mm256_or_si256(low, high);
        // One branch rejects all 64 offsets when neither half has a hit for the first two probes.
        if (_mm256_testz_si256(any, any)) {
            continue;
        }
        for (std::size_t k = 2; k < probes.size(); ++k) {
            const Avx2Test c = avx2Test(probes[k]);
            low = _mm256_and_si256(low, avx2Hits(data + i, c));
            high = _mm256_and_si256(high, avx2Hits(data + i + 32, c));
        }
        // Bit n stands for offset i + n, so the lowest set bit is the first match: lane 5 of the
        // high half is bit 37. Each half goes through uint32_t first, because a hit in lane 31
        // makes the int negative and sign extension would set all the upper bits.
        const std::uint64_t mask =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
            (std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32);
        if (mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
    // Covers the last incomplete block and the offsets where some probe would reach past the end,
    // which holdsAt turns down.
    return findPlain(bytes, i, to, probes);
}

// 0xFF in each of the 16 lanes from `at` whose probed byte passes the probe's test.
inline __m128i sse2Hits(const std::uint8_t* at, const ByteProbe& probe) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + probe.distance));
    return _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(static_cast<char>(probe.test.mask))),
                          _mm_set1_epi8(static_cast<char>(probe.test.value)));
}

std::size_t findSse2(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                     std::span<const ByteProbe> probes) {
    const std::uint8_t* data = bytes.data();
    const ByteProbe& second = scannedSecond(probes);
    const std::size_t end = vectorEnd(bytes, to, probes);
    std::size_t i = from;
    // The same scheme as findAvx2 with one 16-byte vector per step, so the mask has 16 bits.
    for (; i + 16 <= end; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(data + i + kFetchAhead), _MM_HINT_T0);
        __m128i hit = _mm_and_si128(sse2Hits(data + i, probes[0]), sse2Hits(data + i, second));
        if (_mm_movemask_epi8(hit) == 0) {
            continue;
        }
        for (std::size_t k = 2; k < probes.size(); ++k) {
            hit = _mm_and_si128(hit, sse2Hits(data + i, probes[k]));
        }
        if (const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(hit)); mask != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(mask));
        }
    }
    return findPlain(bytes, i, to, probes);
}

// Asked once during static initialisation; a search run before that would see false and take the
// SSE2 path, with the same result.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");

#endif

std::size_t findVector(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                       std::span<const ByteProbe> probes) {
#if defined(QD_X86_VECTORS)
    return kHasAvx2 ? findAvx2(bytes, from, to, probes) : findSse2(bytes, from, to, probes);
#else
    return findPlain(bytes, from, to, probes);
#endif
}

}  // namespace

std::size_t findByte(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                     ByteTest first) {
    // Also keeps to - from below from wrapping to a huge length.
    if (from >= to) {
        return to;
    }
    // With an empty mask the test is plain equality, which memchr can do.
    if (first.mask == 0) {
        const void* hit = std::memchr(bytes.data() + from, first.value, to - from);
        return hit == nullptr
                   ? to
                   : static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes.data());
    }
    const ByteProbe probe{first, 0};
    return findVector(bytes, from, to, {&probe, 1});
}

std::size_t findProbes(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                       std::span<const ByteProbe> probes) {
    // At least one probe is needed, since the vector loops read probes[0] unconditionally.
    return from >= to ? to : findVector(bytes, from, to, probes);
}

std::size_t findBytePair(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to,
                         ByteTest first, ByteTest second, std::size_t distance) {
    const ByteProbe pair[] = {{first, 0}, {second, distance}};
    return findProbes(bytes, from, to, pair);
}

std::size_t countBytePairs(std::span<const std::uint8_t> bytes, ByteTest first, ByteTest second,
                           std::size_t distance) {
    std::size_t count = 0;
    // Resuming at h + 1 counts overlapping pairs: three equal bytes, tested for that byte twice at
    // distance 1, give 2.
    for (std::size_t h = findBytePair(bytes, 0, bytes.size(), first, second, distance);
         h < bytes.size(); h = findBytePair(bytes, h + 1, bytes.size(), first, second, distance)) {
        ++count;
    }
    return count;
}

}  // namespace qd
