#pragma once

// Builds one table's record store from its packed base block merged with its change list, inside
// the store's own buffer: the base text is inflated behind the store reserve and its records are
// expanded towards the front, in one pass together with the change list.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "store/change_list.h"
#include "store/field_tables.h"
#include "store/record_store.h"

namespace qd {

// Reads `size` packed bytes into `into`; false when they cannot be read.
using PackedReader = std::function<bool(std::span<std::uint8_t> into)>;

// The packed block of `packedSize` bytes is read into the store's own buffer, in front of the base
// text and in room that its records take over later, and unscrambled there. `reserve` is the
// header's store reserve (values below 1 count as 1; more than the base text can need counts as
// that much, so that a small file cannot make loading ask for a large buffer). False when the
// packed bytes cannot be read or the base data is damaged: the stream does not give exactly
// `plainSize` bytes, the last record lacks its unit separator, a record is too long for the store
// or there are more records than a record number can count. The store comes out with the growth
// step of free room.
bool buildStore(std::size_t packedSize, const PackedReader& readPacked, std::size_t plainSize,
                std::size_t reserve, TableKind table, const ChangeList& changes,
                RecordStore& store);

}  // namespace qd
