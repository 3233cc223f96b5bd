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

// One table's packed base block: its sizes as the file gives them and the header's store reserve
// (values below 1 count as 1; more than the base text can need counts as that much, so that a
// small file cannot make loading ask for a large buffer).
struct BaseBlock {
    std::size_t packedSize = 0;
    std::size_t plainSize = 0;
    std::size_t reserve = 0;
    TableKind table = TableKind::Residential;
};

// Reads the packed block into the store's own buffer, in front of the base text and in room that
// its records take over later. False when the packed bytes cannot be read.
bool receiveBaseBlock(const BaseBlock& block, const PackedReader& readPacked, RecordStore& store);

// Where buildStore will inflate the base text of a block that receiveBaseBlock put into the store.
std::span<std::uint8_t> baseTextRoom(const BaseBlock& block, RecordStore& store);

// Builds the store from the block that receiveBaseBlock put into it: unscrambles and inflates it
// and merges the change list. Touches nothing but `store`, so the two tables can be built at
// once. False when the base data is damaged: the stream does not give exactly `plainSize` bytes,
// the last record lacks its unit separator, a record is too long for the store or there are more
// records than a record number can count. The store comes out with the growth step of free room.
bool buildStore(const BaseBlock& block, const ChangeList& changes, RecordStore& store);

// buildStore, with a second thread having the kernel provide the base text's fresh pages
// meanwhile, which would otherwise stop the inflating at every page: for one table built alone.
bool buildStoreWithPagesAhead(const BaseBlock& block, const ChangeList& changes,
                              RecordStore& store);

}  // namespace qd
