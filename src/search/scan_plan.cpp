#include "search/scan_plan.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "search/pattern_syntax.h"

namespace qd {
namespace {

// The sample: up to 64 pieces of 4 KB spread over the store.
constexpr std::size_t kSamplePieces = 64;
constexpr std::size_t kSamplePiece = 4096;
// Scanning for two byte values costs about as much more as this share of the sample in hits.
constexpr std::size_t kPairPenaltyDivisor = 1024;

using Histogram = std::array<std::size_t, 256>;

// A literal byte of a word or term text and its place among the text bytes the word takes.
struct Literal {
    std::size_t word;
    std::ptrdiff_t offset;
    std::uint8_t byte;
};

// '?' takes one byte and '$' none; a universal word's leading '$' is a literal byte.
void addLiterals(std::string_view word, bool leadingWordEndIsLiteral, std::size_t index,
                 std::vector<Literal>& literals) {
    std::ptrdiff_t offset = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(word[i]);
        const bool literalWordEnd = b == pattern::kWordEnd && i == 0 && leadingWordEndIsLiteral;
        if (b == pattern::kWordEnd && !literalWordEnd) {
            continue;
        }
        if (b != pattern::kWildcard) {
            literals.push_back({index, offset, b});
        }
        ++offset;
    }
}

// False when the pattern can match no record: a term of a field without a visible edit.
bool collectLiterals(std::string_view pattern, SearchMode mode, std::vector<Literal>& literals) {
    std::size_t p = 0;
    std::size_t index = 0;
    if (mode == SearchMode::Universal) {
        std::string_view word;
        while (pattern::nextWord(pattern, p, word)) {
            addLiterals(word, true, index++, literals);
        }
        return true;
    }
    pattern::FieldTerm term;
    while (pattern::nextTerm(pattern, p, term)) {
        if (term.marker == 0) {
            return false;
        }
        addLiterals(term.text, false, index++, literals);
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

bool isCapital(std::uint8_t b) {
    return b >= pattern::kFirstCapital && b <= pattern::kLastCapital;
}

// A small letter also matches its capital.
std::uint8_t capitalOf(std::uint8_t literal) {
    return literal >= pattern::kFirstCapital + pattern::kCaseOffset
               ? static_cast<std::uint8_t>(literal - pattern::kCaseOffset)
               : literal;
}

ByteChoice choiceOf(std::uint8_t literal) {
    return {literal, capitalOf(literal)};
}

// The rarest literal in the sample; with `except`, the rarest other literal of its word. Null
// when there is none.
const Literal* rarest(const std::vector<Literal>& literals, const Histogram& counts,
                      std::size_t sampled, const Literal* except) {
    const Literal* best = nullptr;
    std::size_t bestCost = std::numeric_limits<std::size_t>::max();
    for (const Literal& literal : literals) {
        if (except != nullptr && (&literal == except || literal.word != except->word)) {
            continue;
        }
        const ByteChoice choice = choiceOf(literal.byte);
        const bool pair = choice.a != choice.b;
        const std::size_t cost =
            counts[choice.a] + (pair ? counts[choice.b] + sampled / kPairPenaltyDivisor : 0);
        if (cost < bestCost) {
            best = &literal;
            bestCost = cost;
        }
    }
    return best;
}

ScanPlan ofKind(ScanPlan::Kind kind) {
    ScanPlan plan;
    plan.kind = kind;
    return plan;
}

}  // namespace

bool ScanPlan::neighboursAgree(std::span<const std::uint8_t> bytes, std::size_t hit) const {
    for (std::size_t i = 0; i < neighbourCount; ++i) {
        const Neighbour& n = neighbours[i];
        if ((n.distance < 0 && hit < static_cast<std::size_t>(-n.distance)) ||
            (n.distance > 0 && bytes.size() - hit <= static_cast<std::size_t>(n.distance)) ||
            pattern::fold(bytes[hit + static_cast<std::size_t>(n.distance)]) != n.folded) {
            return false;
        }
    }
    return true;
}

ScanPlan planScan(std::string_view pattern, SearchMode mode, std::span<const std::uint8_t> store) {
    std::vector<Literal> literals;
    if (!collectLiterals(pattern, mode, literals) ||
        std::any_of(literals.begin(), literals.end(),
                    [](const Literal& l) { return isCapital(l.byte); })) {
        return ofKind(ScanPlan::Kind::NoRecord);  // no text byte folds to a capital
    }
    if (literals.empty()) {
        return ofKind(ScanPlan::Kind::EveryRecord);
    }
    Histogram counts{};
    const std::size_t sampled = literals.size() > 1 ? sampleInto(store, counts) : 0;
    const Literal* anchor = rarest(literals, counts, sampled, nullptr);
    const Literal* partner = rarest(literals, counts, sampled, anchor);
    if (partner != nullptr && partner->offset < anchor->offset) {
        std::swap(anchor, partner);  // the scan looks ahead from the anchor
    }
    ScanPlan plan = ofKind(ScanPlan::Kind::Needle);
    plan.anchor = choiceOf(anchor->byte);
    if (partner != nullptr) {
        plan.partner = choiceOf(partner->byte);
        plan.partnerDistance = static_cast<std::size_t>(partner->offset - anchor->offset);
    }
    for (const Literal& other : literals) {
        if (other.word == anchor->word && &other != anchor &&
            plan.neighbourCount < ScanPlan::kMaxNeighbours) {
            plan.neighbours[plan.neighbourCount++] = {other.offset - anchor->offset, other.byte};
        }
    }
    return plan;
}

}  // namespace qd
