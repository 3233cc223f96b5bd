#pragma once

// One search of a table that was loaded with its base block left unbuilt: the base text is
// inflated in one go and searched where it lies, the change list beside it, without the store
// being built. It lists what a search of the built store lists, in the same order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/text_match.h"
#include "store/base_walk.h"
#include "store/change_list.h"

namespace qd {

struct FoundRecord {
    std::uint32_t number = 0;
    std::string text;  // as the store holds it, from column marker 1 to the unit separator
    bool operator==(const FoundRecord&) const = default;
};

struct FoundRecords {
    std::vector<FoundRecord> rows;  // at most kResultLimit, in store order
    bool more = false;              // a further record matched
};

// The records of the base merged with the change list that the pattern matches; nothing when the
// base data is damaged, as building the store would find it. The packed bytes are used up.
std::optional<FoundRecords> searchBaseText(const PackedBase& base, const ChangeList& changes,
                                           std::string_view pattern, SearchMode mode);

}  // namespace qd
