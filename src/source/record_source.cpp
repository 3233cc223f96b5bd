#include "source/record_source.h"

#include <cstdint>
#include <limits>

namespace qd {

RecordId followChange(RecordId id, const CellChange& change) {
    const std::int64_t hint = id.hint;
    const std::int64_t moved = hint + change.shift;
    // A hint that would leave the store's positions cannot be right; the number still names it.
    if (change.applied && hint > change.id.hint && moved >= 1 &&
        moved <= std::numeric_limits<std::uint32_t>::max()) {
        id.hint = static_cast<std::uint32_t>(moved);
    }
    return id;
}

}  // namespace qd
