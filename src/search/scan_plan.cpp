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
// Pairs are tried among this many of a word's rarest literals.
constexpr std::size_t kPairedLiterals = 4;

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

using Sample = std::vector<std::span<const std::uint8_t>>;

Sample sampleOf(std::span<const std::uint8_t> store) {
    if (store.size() <= kSamplePieces * kSamplePiece) {
        return {store};
    }
    const std::size_t stride = store.size() / kSamplePieces;
    Sample sample;
    for (std::size_t piece = 0; piece < kSamplePieces; ++piece) {
        sample.push_back(store.subspan(piece * stride, kSamplePiece));
    }
    return sample;
}

bool isCapital(std::uint8_t b) {
    return b >= pattern::kFirstCapital && b <= pattern::kLastCapital;
}

// A small Cyrillic letter also takes its capital.
ByteTest testOf(std::uint8_t literal) {
    const bool letter = literal >= pattern::kFirstCapital + pattern::kCaseOffset;
    return {letter ? pattern::kCaseOffset : std::uint8_t{0}, literal};
}

// A candidate needle: one literal, or two literals of one word `second.offset - first.offset`
// bytes apart.
struct Needle {
    const Literal* first = nullptr;
    const Literal* second = nullptr;
    std::size_t hits = std::numeric_limits<std::size_t>::max();  // in the sample
};

std::size_t hitsInSample(const Sample& sample, const Needle& needle) {
    const ByteTest first = testOf(needle.first->byte);
    const ByteTest second = needle.second ? testOf(needle.second->byte) : first;
    const auto distance =
        static_cast<std::size_t>(needle.second ? needle.second->offset - needle.first->offset : 0);
    std::size_t hits = 0;
    for (const auto piece : sample) {
        hits += countBytePairs(piece, first, second, distance);
    }
    return hits;
}

std::size_t singleHits(const Histogram& counts, const Literal& literal) {
    const ByteTest test = testOf(literal.byte);
    return counts[test.value] + (test.mask != 0 ? counts[test.value - test.mask] : 0);
}

// The needle with the fewest hits in the sample: every literal alone, and every pair of one word
// among its few rarest literals.
Histogram histogramOf(const Sample& sample) {
    Histogram counts{};
    for (const auto piece : sample) {
        for (const std::uint8_t b : piece) {
            ++counts[b];
        }
    }
    return counts;
}

// The literals of one word, rarest first.
std::vector<const Literal*> rankedLiterals(const std::vector<Literal>& literals, std::size_t word,
                                           const Histogram& counts) {
    std::vector<const Literal*> ranked;
    for (const Literal& literal : literals) {
        if (literal.word == word) {
            ranked.push_back(&literal);
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Literal* a, const Literal* b) {
        return singleHits(counts, *a) < singleHits(counts, *b);
    });
    return ranked;
}

Needle rarestNeedle(const std::vector<Literal>& literals, const Sample& sample,
                    const Histogram& counts) {
    Needle best;
    for (const Literal& literal : literals) {
        if (const std::size_t hits = singleHits(counts, literal); hits < best.hits) {
            best = {&literal, nullptr, hits};
        }
    }
    for (std::size_t word = 0; word <= literals.back().word; ++word) {
        std::vector<const Literal*> ranked = rankedLiterals(literals, word, counts);
        ranked.resize(std::min(ranked.size(), kPairedLiterals));
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            for (std::size_t j = i + 1; j < ranked.size(); ++j) {
                Needle pair{ranked[i], ranked[j]};
                if (pair.second->offset < pair.first->offset) {
                    std::swap(pair.first, pair.second);  // the scan looks ahead from the anchor
                }
                pair.hits = hitsInSample(sample, pair);
                if (pair.hits < best.hits) {
                    best = pair;
                }
            }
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
    const Sample sample = sampleOf(store);
    const Histogram counts = histogramOf(sample);
    const Needle needle =
        literals.size() == 1 ? Needle{&literals.front()} : rarestNeedle(literals, sample, counts);
    std::vector<const Literal*> chosen{needle.first};
    if (needle.second != nullptr) {
        // A pair of common letters is still common ("в?в" in "овов"): the word's next rarest
        // literals are checked where the pair holds.
        chosen.push_back(needle.second);
        for (const Literal* other : rankedLiterals(literals, needle.first->word, counts)) {
            if (chosen.size() < kMaxProbes &&
                std::find(chosen.begin(), chosen.end(), other) == chosen.end()) {
                chosen.push_back(other);
            }
        }
    }
    const Literal* anchor =
        *std::min_element(chosen.begin(), chosen.end(),
                          [](const Literal* a, const Literal* b) { return a->offset < b->offset; });
    ScanPlan plan = ofKind(ScanPlan::Kind::Needle);
    for (const Literal* literal : chosen) {
        plan.probes[plan.probeCount++] = {
            testOf(literal->byte), static_cast<std::size_t>(literal->offset - anchor->offset)};
    }
    for (const Literal& other : literals) {
        if (other.word == anchor->word && &other != anchor &&
            plan.neighbourCount < ScanPlan::kMaxNeighbours) {
            plan.neighbours[plan.neighbourCount++] = {other.offset - anchor->offset, other.byte};
        }
    }
    return plan;
}

std::size_t findCandidate(const ScanPlan& plan, std::span<const std::uint8_t> bytes,
                          std::size_t from, std::size_t to) {
    const std::span<const ByteProbe> probes(plan.probes.data(), plan.probeCount);
    auto next = [&](std::size_t at) {
        return probes.size() == 1 ? findByte(bytes, at, to, probes[0].test)
                                  : findProbes(bytes, at, to, probes);
    };
    std::size_t hit = next(from);
    while (hit != to && !plan.neighboursAgree(bytes, hit)) {
        hit = next(hit + 1);
    }
    return hit;
}

}  // namespace qd
