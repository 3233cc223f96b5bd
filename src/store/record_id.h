#pragma once

// A record's identity wherever its table is held: its record number, which stays while other
// records change. A local table adds a hint of where it saw the record in its store, which it
// checks before it relies on it.

#include <cstdint>

namespace qd {

struct RecordId {
    std::uint32_t number = 0;
    std::uint32_t hint = 0;  // the store position where the record was seen; 0 for nowhere
    // The number names the record; the hint is a shortcut only.
    bool names(const RecordId& other) const { return number == other.number; }
};

}  // namespace qd
