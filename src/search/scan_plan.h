#pragma once

// A necessary condition for a match that a fast byte scan can test. Every record that the pattern
// matches holds each word (each term text) of it with its literal bytes in place: it holds a few
// chosen literals of one word, each in one of the at most two forms that fold to it, at their
// distances from the first of them (the anchor), with the other literal bytes of the word around.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "search/byte_scan.h"
#include "search/text_match.h"

namespace qd {

struct ScanPlan {
    enum class Kind {
        EveryRecord,  // nothing to scan for: test every record
        Needle,       // only records holding the needle can match
        NoRecord,     // the pattern matches no record at all
    };
    struct Neighbour {
        std::ptrdiff_t distance;  // from the needle byte
        std::uint8_t folded;
    };
    static constexpr std::size_t kMaxNeighbours = 15;

    Kind kind = Kind::EveryRecord;
    // The rarest literal or pair of literals of one word in the store first, then up to two more
    // of the word's rarer literals; distances from the anchor.
    std::array<ByteProbe, kMaxProbes> probes{};
    std::size_t probeCount = 0;
    std::array<Neighbour, kMaxNeighbours> neighbours{};  // the word's literals, anchor excluded
    std::size_t neighbourCount = 0;

    // True when the bytes around an anchor found at `hit` agree with the anchor's word.
    bool neighboursAgree(std::span<const std::uint8_t> bytes, std::size_t hit) const;
};

// The first needle in [from, to) of `bytes` whose word is around it (the plan's kind being
// Needle); `to` when there is none.
std::size_t findCandidate(const ScanPlan& plan, std::span<const std::uint8_t> bytes,
                          std::size_t from, std::size_t to);

// Picks the literal byte, or the pair of literal bytes of one word, that is rarest in a sample of
// the store, and adds to a pair the word's next rarest literals.
ScanPlan planScan(std::string_view pattern, SearchMode mode, std::span<const std::uint8_t> store);

}  // namespace qd
