#pragma once

// A necessary condition for a match that a fast byte scan can test: a byte that every record the
// pattern matches must hold, in one of the (at most two) forms that fold to it.

#include <cstdint>
#include <span>
#include <string_view>

#include "search/text_match.h"

namespace qd {

struct ScanPlan {
    enum class Kind {
        EveryRecord,  // nothing to scan for: test every record
        Needle,       // only records holding `first` or `second` can match
        NoRecord,     // the pattern matches no record at all
    };
    Kind kind = Kind::EveryRecord;
    std::uint8_t first = 0;
    std::uint8_t second = 0;  // equals `first` when one byte value is enough
};

// Picks the literal byte of the pattern that is rarest in a sample of the store.
ScanPlan planScan(std::string_view pattern, SearchMode mode, std::span<const std::uint8_t> store);

}  // namespace qd
