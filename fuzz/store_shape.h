#pragma once

// The shape every record store must have: a run of whole records, each ending with the unit
// separator; right after loading, followed by the growth step of free room.

#include <cstddef>

#include "store/byte_order.h"
#include "store/format.h"
#include "store/record_store.h"

namespace qd::fuzz {

inline bool wholeRecords(const RecordStore& store) {
    const auto bytes = store.bytes();
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < format::kRecordHeaderSize) {
            return false;
        }
        const std::size_t length = readLe16(&bytes[at + format::kRecordNumberSize]);
        if (length <= format::kRecordHeaderSize || length > bytes.size() - at ||
            bytes[at + length - 1] != format::kUnitSeparator) {
            return false;
        }
        at += length;
    }
    return store.capacity() >= store.length();
}

inline bool wellFormed(const RecordStore& store) {
    return wholeRecords(store) && store.capacity() == store.length() + format::kStoreGrowthStep;
}

}  // namespace qd::fuzz
