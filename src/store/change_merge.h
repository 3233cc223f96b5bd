#pragma once

// Saving over another program's save: its change lists, with this program's own changes since
// loading put on top.

#include <cstdint>

#include "store/change_list.h"
#include "store/file_io.h"

namespace qd {

// The change lists of the file's change block. False when the block cannot be used (damaged,
// or of another version); the lists then hold what was read before the damage.
bool readChangeLists(File& file, std::uint64_t changeBlockOffset, ChangeList& residential,
                     ChangeList& organisation);

// Puts `ours`'s own changes on top of `theirs`: for a record both changed, ours wins; records
// ours added get numbers after every number `theirs` uses, in their order, so that records
// added by both stay distinct, and `given` receives those numbers. False when no record number
// is left for them.
bool mergeOwnChanges(const ChangeList& ours, ChangeList& theirs, ChangeList::Renumbering& given);

}  // namespace qd
