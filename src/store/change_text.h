#pragma once

// The change text: residential entries, one record separator, organisation entries. An entry is
// a 7-digit record key followed by a record text or the deletion marker.

#include <string>
#include <string_view>

#include "store/change_list.h"

namespace qd {

enum class ChangeParse { Complete, Damaged };

// Adds the entries of the text to the two lists (the first entry of a key wins). An entry that
// cannot be a record (a key that is not a number from 1 to 9999999, a text too long for a
// record) ends the parse as Damaged; the entries before it stay.
ChangeParse parseChangeText(std::string_view text, ChangeList& residential,
                            ChangeList& organisation);

std::string buildChangeText(const ChangeList& residential, const ChangeList& organisation);

}  // namespace qd
