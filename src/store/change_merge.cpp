/*
 * Reads both change lists from the block at the end of a directory file, and lays one list's own
 * changes over another. The block goes through stamp check, unpacking and parsing, each run only
 * if the one before succeeded. Both functions fill the caller's objects as they go, so a false
 * return can leave them partly changed.
 */
#include "store/change_merge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "store/byte_order.h"
#include "store/change_text.h"
#include "store/format.h"
#include "store/packing.h"

namespace qd {

bool readChangeLists(File& file, std::uint64_t changeBlockOffset, ChangeList& residential,
                     ChangeList& organisation) {
    std::uint64_t size = 0;
    if (!file.size(size) || size < changeBlockOffset) {
        return false;
    }
    const std::uint64_t region = size - changeBlockOffset;
    if (region < format::kMinChangeRegion) {
        return true;  // no change block: no changes
    }
    std::uint8_t baseStamp[4];
    std::uint8_t prefix[format::kChangeBlockPrefix];
    // The four bytes just before the block must match the stamp that opens it. A region no longer
    // than the prefix would leave nothing to unpack.
    if (region <= format::kChangeBlockPrefix || region > format::kMaxChangeText ||
        !file.readAt(changeBlockOffset - format::kStampSize, baseStamp) ||
        !file.readAt(changeBlockOffset, prefix) || readLe32(baseStamp) != readLe32(prefix)) {
        return false;
    }
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(region - format::kChangeBlockPrefix));
    std::string text;
    return file.readAt(changeBlockOffset + format::kChangeBlockPrefix, packed) &&
           unpackChangeText(packed, readLe32(prefix + format::kStampSize), text,
                            format::kMaxChangeText) &&
           parseChangeText(text, residential, organisation) == ChangeParse::Complete;
}

bool mergeOwnChanges(const ChangeList& ours, ChangeList& theirs, ChangeList::Renumbering& given) {
    const ChangeList::Entries& own = ours.entries();
    for (const std::uint32_t number : ours.edited()) {
        theirs.record(number, own.at(number));
    }
    if (ours.added().empty()) {
        return true;
    }
    // Our added records keep their place if theirs has only lower numbers. With our first at 12
    // and theirs reaching 15, numbering starts at 16.
    std::uint32_t next = *ours.added().begin();
    if (!theirs.empty()) {
        next = std::max(next, theirs.entries().rbegin()->first + 1);
    }
    for (const std::uint32_t number : ours.added()) {
        const std::string& text = own.at(number);
        if (ChangeList::isDeletion(text)) {
            continue;  // added and deleted again: nothing of it goes to the file
        }
        if (next > format::kMaxKeyedRecordNumber) {
            return false;
        }
        given[number] = next;
        theirs.recordAdded(next++, text);
    }
    return true;
}

}  // namespace qd
