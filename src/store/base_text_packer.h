#pragma once

// Packs a record store as base text without building the base text as a whole: the record texts,
// each without its leading column marker 1, are gathered in modest chunks and streamed into
// zlib, so the store itself stays untouched.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/field_tables.h"
#include "store/record_store.h"

namespace qd {

struct PackedBaseText {
    std::uint64_t plainSize = 0;
    std::vector<std::uint8_t> packed;  // zlib level 9, then the table's sparse scramble
};

PackedBaseText packStoreAsBaseText(const RecordStore& store, TableKind table);

}  // namespace qd
