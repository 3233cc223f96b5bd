#pragma once

// Per-table cache of recent search results: four slots for searches that listed fewer than
// 1000 records and one overflow slot for the last search that reached the limit. A new search
// whose results must lie among a cached search's results visits only those. The cache belongs to
// one table at a time and forgets everything when that table changes or another takes its place.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/text_match.h"

namespace qd {

inline constexpr std::size_t kResultLimit = 1000;

class SearchCache {
public:
    static constexpr int kSlots = 5;
    static constexpr int kOverflowSlot = 5;

    void clear() { m_order.fill(0); }
    // Empties the cache unless it was filled from the table at this revision.
    void follow(std::uint64_t tableRevision) {
        if (tableRevision != m_revision) {
            clear();
            m_revision = tableRevision;
        }
    }
    bool empty() const { return m_order[0] == 0 && m_order[4] == 0; }

    // The most recently used slot whose search is known to list every record that `pattern`
    // matches; 0 when there is none.
    int lookup(std::string_view pattern, SearchMode mode) const;

    // Cached positions of a slot (up to 1000, in listing order).
    std::span<const std::uint32_t> positions(int slot) const;

    // Records a finished search. `takenSlot` is the slot that served it (0 when the store was
    // walked); `listed` holds the positions listed (the first 1000 when the limit was reached).
    void remember(int takenSlot, std::string_view pattern, std::span<const std::uint32_t> listed);

private:
    struct Slot {
        std::string pattern;
        std::vector<std::uint32_t> positions;
    };

    std::array<std::uint8_t, kSlots> m_order{};  // slot numbers, most recent first; 0 = empty
    std::array<Slot, kSlots> m_slots;
    std::uint64_t m_revision = 0;
};

}  // namespace qd
