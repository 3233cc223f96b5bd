#include "search/scan_plan.h"

#include <array>
#include <bitset>
#include <limits>

#include "search/pattern_syntax.h"

namespace qd {
namespace {

using Literals = std::bitset<256>;
using Histogram = std::array<std::size_t, 256>;

// The sample: up to 64 pieces of 4 KB spread over the store.
constexpr std::size_t kSamplePieces = 64;
constexpr std::size_t kSamplePiece = 4096;
// Scanning for two byte values costs about as much more as this share of the sample in hits.
constexpr std::size_t kPairPenaltyDivisor = 1024;

// The bytes that must equal a folded text byte for the pattern to match. A '?' takes any byte and
// a '$' none, except that a universal word's leading '$' is literal. False when a term can never
// match because its field has no visible edit.
bool collectLiterals(std::string_view pattern, SearchMode mode, Literals& literals) {
    std::size_t p = 0;
    if (mode == SearchMode::Universal) {
        std::string_view word;
        while (pattern::nextWord(pattern, p, word)) {
            for (std::size_t i = 0; i < word.size(); ++i) {
                const auto b = static_cast<std::uint8_t>(word[i]);
                if (b != pattern::kWildcard && (b != pattern::kWordEnd || i == 0)) {
                    literals.set(b);
                }
            }
        }
        return true;
    }
    pattern::FieldTerm term;
    while (pattern::nextTerm(pattern, p, term)) {
        if (term.marker == 0) {
            return false;
        }
        for (const char c : term.text) {
            const auto b = static_cast<std::uint8_t>(c);
            if (b != pattern::kWildcard && b != pattern::kWordEnd) {
                literals.set(b);
            }
        }
    }
    return true;
}

std::size_t sampleInto(std::span<const std::uint8_t> store, Histogram& counts) {
    const std::size_t stride = store.size() / kSamplePieces;
    const bool whole = store.size() <= kSamplePieces * kSamplePiece;
    std::size_t sampled = 0;
    for (std::size_t piece = 0; piece < (whole ? 1 : kSamplePieces); ++piece) {
        const auto bytes = whole ? store : store.subspan(piece * stride, kSamplePiece);
        for (const std::uint8_t b : bytes) {
            ++counts[b];
        }
        sampled += bytes.size();
    }
    return sampled;
}

// The literal with its folded partner: a small letter also matches its capital.
ScanPlan needleFor(std::uint8_t literal) {
    const bool small = literal >= pattern::kFirstCapital + pattern::kCaseOffset;
    const auto partner =
        static_cast<std::uint8_t>(small ? literal - pattern::kCaseOffset : literal);
    return {ScanPlan::Kind::Needle, literal, partner};
}

}  // namespace

ScanPlan planScan(std::string_view pattern, SearchMode mode, std::span<const std::uint8_t> store) {
    Literals literals;
    if (!collectLiterals(pattern, mode, literals)) {
        return {ScanPlan::Kind::NoRecord};
    }
    if (literals.none()) {
        return {};
    }
    for (unsigned b = pattern::kFirstCapital; b <= pattern::kLastCapital; ++b) {
        if (literals.test(b)) {
            return {ScanPlan::Kind::NoRecord};  // no text byte folds to a capital
        }
    }
    Histogram counts{};
    const std::size_t sampled = literals.count() > 1 ? sampleInto(store, counts) : 0;
    ScanPlan best;
    std::size_t bestCost = std::numeric_limits<std::size_t>::max();
    for (unsigned b = 0; b < literals.size(); ++b) {
        if (!literals.test(b)) {
            continue;
        }
        const ScanPlan plan = needleFor(static_cast<std::uint8_t>(b));
        const bool pair = plan.first != plan.second;
        const std::size_t cost =
            counts[plan.first] + (pair ? counts[plan.second] + sampled / kPairPenaltyDivisor : 0);
        if (cost < bestCost || (cost == bestCost && !pair)) {
            best = plan;
            bestCost = cost;
        }
    }
    return best;
}

}  // namespace qd
