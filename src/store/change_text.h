#pragma once

// The change text: residential entries, one record separator, organisation entries. An entry is
// a 7-digit record key followed by a record text or the deletion marker.

#include <string>
#include <string_view>

#include "store/change_list.h"
#include "store/field_tables.h"

namespace qd {

enum class ChangeParse { Complete, Damaged };

// Adds the entries of the text to the two lists (the first entry of a key wins). An entry that
// cannot be a record (a key that is not a number from 1 to 9999999, a text too long for a
// record) ends the parse as Damaged; the entries before it stay.
ChangeParse parseChangeText(std::string_view text, ChangeList& residential,
                            ChangeList& organisation);

// Records added to one table under consecutive numbers from `first`, their texts back to back:
// each ends with the unit separator, which it holds nowhere else. A bulk import keeps what it
// adds this way, at the cost of the texts alone instead of a change-list entry each.
struct AddedRun {
    TableKind table = TableKind::Residential;
    std::uint32_t first = 1;
    std::string texts;
};

// The change text of both lists; with `added`, the text those lists would give had each of its
// records been recorded as added (ChangeList::recordAdded) under its number.
std::string buildChangeText(const ChangeList& residential, const ChangeList& organisation,
                            const AddedRun* added = nullptr);

}  // namespace qd
