#include "search/search_cache.h"

#include <algorithm>

#include "search/pattern_syntax.h"
#include "search/search_pattern.h"

namespace qd {
namespace {

// Why a cached search may serve a new one. A cached pattern C serves a new pattern N when C
// accepts N stripped of its mode bytes and '$' signs as a record text, and in addition:
//
// - C has no '?' and no '$'. Then every word or term text of C is a run of literal bytes, and C
//   accepting strip(N) places each of them on literal bytes of N. Any record that N matches holds
//   those bytes (folded) where N took them, so C finds them there or earlier. A '?' or '$' in C
//   says something about the byte next to a word of N that strip(N) cannot show ("a?b" accepts
//   "a b", "ленина$" accepts "ленина x").
// - Universal mode needs nothing more: words may lie anywhere, in order, and the places found
//   in strip(N) keep their order in the record.
// - Detailed mode ties words to fields, so the places N used must be the fields C searches: C's
//   terms are N's first terms one for one with the same markers (C then looks for every marker
//   from no later than N did), a prefix term of C faces a prefix term of N (an anywhere term of N
//   may lie later in the field), and those terms of N hold no '?' (a '?' can carry the rest of
//   a term of N over a marker into the next field, where C's term of that field does not look).
//   Without '?' the bytes that N takes in a field are all at least a blank, so no marker lies
//   between where C and N stop, and both find the next marker at the same place.
//
// Together this keeps the new search's results a subset of the cached search's, for every
// record text, well-formed or not.

bool hasWildcardOrWordEnd(std::string_view text) {
    return text.find_first_of("?$") != std::string_view::npos;
}

bool universalWordsAreLiteral(std::string_view cached) {
    std::size_t p = 0;
    std::string_view word;
    while (pattern::nextWord(cached, p, word)) {
        if (hasWildcardOrWordEnd(word)) {
            return false;
        }
    }
    return true;
}

bool detailedTermsCover(std::string_view cached, std::string_view pattern) {
    std::size_t cp = 0;
    std::size_t np = 0;
    pattern::FieldTerm old;
    pattern::FieldTerm now;
    while (pattern::nextTerm(cached, cp, old)) {
        if (!pattern::nextTerm(pattern, np, now) || now.marker != old.marker) {
            return false;
        }
        if (hasWildcardOrWordEnd(old.text) || (old.prefix && !now.prefix) ||
            now.text.find(static_cast<char>(pattern::kWildcard)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool covers(std::string_view cached, std::string_view pattern, std::string_view stripped,
            SearchMode mode) {
    const bool shapeAllows = mode == SearchMode::Universal ? universalWordsAreLiteral(cached)
                                                           : detailedTermsCover(cached, pattern);
    return shapeAllows && MatchRecord(cached, stripped, mode);
}

}  // namespace

int SearchCache::lookup(std::string_view pattern, SearchMode mode) const {
    const std::string stripped = stripPattern(pattern);
    for (const std::uint8_t slot : m_order) {
        if (slot != 0 && covers(m_slots[slot - 1].pattern, pattern, stripped, mode)) {
            return slot;
        }
    }
    return 0;
}

std::span<const std::uint32_t> SearchCache::positions(int slot) const {
    if (slot < 1 || slot > kSlots) {
        return {};
    }
    return m_slots[static_cast<std::size_t>(slot - 1)].positions;
}

void SearchCache::remember(int takenSlot, std::string_view pattern,
                           std::span<const std::uint32_t> listed) {
    constexpr std::size_t kRecentPlaces = kSlots - 1;  // places of slots 1..4
    const auto recentEnd = m_order.begin() + kRecentPlaces;
    if (takenSlot >= 1 && takenSlot < kOverflowSlot) {
        const auto place = std::find(m_order.begin(), recentEnd, takenSlot);
        if (place != recentEnd) {
            // The slot moves to the front; a shift rather than std::rotate, which GCC 12 warns
            // about wrongly for so short an array.
            std::copy_backward(m_order.begin(), place, place + 1);
            m_order[0] = static_cast<std::uint8_t>(takenSlot);
        }
        return;
    }
    std::uint8_t slot = kOverflowSlot;
    if (listed.size() >= kResultLimit) {
        m_order[kSlots - 1] = kOverflowSlot;
    } else {
        std::copy_backward(m_order.begin(), recentEnd - 1, recentEnd);
        slot = 1;
        while (std::find(m_order.begin() + 1, recentEnd, slot) != recentEnd) {
            ++slot;
        }
        m_order[0] = slot;
    }
    Slot& kept = m_slots[slot - 1u];
    kept.pattern.assign(pattern);
    kept.positions.assign(listed.begin(), listed.begin() + std::min(listed.size(), kResultLimit));
}

}  // namespace qd
