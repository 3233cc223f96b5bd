#pragma once

// What a finished fill does with a complete subscriber number that found nothing in its table:
// it looks the number up in the other table. The decision comes in two steps because the first
// may run the other table's fill, which can change the active tab before the second is taken.

#include <cstddef>

#include "search/text_match.h"
#include "store/field_tables.h"

namespace qd {

enum class HandOver {
    None,
    FillOther,          // universal mode: fill the other table from the same search line
    CopyNumberToOther,  // detailed mode: quietly empty the other table's edits except its number
                        // edit, then set that one to this table's number (not quietly, so that
                        // its change fills the other table)
};

// `filled`: the table whose fill ends; `completeNumber`: IsCompleteNumber of the text read at
// the start of its last pass (the search line or the table's number edit).
HandOver numberHandOver(TableKind filled, TableKind activeTab, std::size_t listed,
                        bool completeNumber, SearchMode mode);

enum class AfterHandOver {
    None,
    ActivateFilledTab,      // the number was found here while the other tab is active
    EmptyFilledNumberEdit,  // found nothing here while the other tab is active; done quietly
};

// Taken after the hand-over, with the tab active at that time.
AfterHandOver afterNumberHandOver(TableKind filled, TableKind activeTab, std::size_t listed);

}  // namespace qd
