#pragma once

// One table's records in store order, straight from its packed base block and change list,
// without building the store: the base text is inflated a piece at a time, so that a reader who
// stops early (a search with its 1000 rows) inflates no further and holds one piece only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "store/change_list.h"
#include "store/record_store.h"
#include "store/store_builder.h"

namespace qd {

// A table's base block read into its store (receiveBaseBlock) but not inflated.
struct PackedBase {
    BaseBlock block;
    RecordStore* store = nullptr;  // none when no block was left unbuilt
};

// Receives each record as the store would hold it (its number, and its text after the header);
// false stops the walk.
using RecordVisitor = std::function<bool(std::uint32_t number, std::string_view text)>;

enum class WalkEnd {
    Stopped,     // `visit` asked to stop
    Ended,       // every record was passed
    Unfinished,  // the walk reached its limit first
    Damaged,     // the base data is damaged as far as the walk went, as buildStore would find it
};

// Passes the records of the base merged with the change list, in the order buildStore lays them
// out, inflating at most about `limit` bytes of base text. The packed bytes are left as they were.
WalkEnd walkBaseRecords(PackedBase& base, const ChangeList& changes, const RecordVisitor& visit,
                        std::size_t limit = SIZE_MAX);

// Inflates the whole base text in one go where buildStore would (its fresh pages provided by a
// second thread meanwhile), without building the store: `text` is then the base records back to
// back, each without its header and column marker 1 and ending with its unit separator. False
// when the stream is damaged, is not exactly the block's plain size or does not end a record.
// The packed bytes are used up.
bool inflateBaseText(const PackedBase& base, std::span<const std::uint8_t>& text);

// How many bytes of `text` are unit separators (the records it ends), 16 at a time where the
// processor can: counting a whole base text is bound by memory, not by a comparison per byte.
std::size_t separatorCount(std::span<const std::uint8_t> text);

// True when the store could hold the records of an inflated base text, as buildStore finds it:
// none too long for a record, and no more than a record number can count.
bool baseTextFits(std::span<const std::uint8_t> text);

}  // namespace qd
