#pragma once

// Packs a record store as base text: the record texts, each without its leading column marker 1,
// gathered into one buffer for the whole-buffer compressor, so the store itself stays untouched
// (a failed optimisation leaves the directory in memory as it was).

#include <cstddef>
#include <cstdint>

#include "store/field_tables.h"
#include "store/page_buffer.h"
#include "store/record_store.h"

namespace qd {

struct PackedBaseText {
    std::uint64_t plainSize = 0;
    PageBuffer packed;  // the zlib stream, then the table's sparse scramble
};

PackedBaseText packStoreAsBaseText(const RecordStore& store, TableKind table);

}  // namespace qd
