#include "editing/action_state.h"

#include "editing/popup_menu.h"
#include "store/optimiser.h"

namespace qd {
namespace {

// Copying the result is offered for grids of up to this many rows.
constexpr int kMaxCopiedRows = 1010;

}  // namespace

ActionStates actionStates(const ActionInputs& in) {
    ActionStates states;
    states.copyResultVisible = in.gridRowCount > 1 && in.gridRowCount <= kMaxCopiedRows;
    if (!in.loaded || in.busy) {
        return states;
    }
    states.dialNumber = dialItemNumber(in.number);
    const bool writable = !in.directoryReadOnly;
    const bool fileShown = !in.shownFromServer;
    states.save = fileShown && in.unsavedChanges;
    states.add = writable;
    // Only a record the user sees listed can be deleted: never during a refill, never the
    // continuation row.
    states.remove = writable && in.gridVisible && in.currentRecord;
    states.copyRow = in.gridVisible;
    states.copyResult = in.gridVisible;
    states.paste = writable && in.clipboardHasText.value_or(true);
    states.restore = writable && in.restoreMarkSet && in.changeCount >= 1;
    states.newDirectory = !in.workingFolderReadOnly;
    states.storeWidths = fileShown && in.columnWidthsChanged;
    states.optimise = fileShown && in.changeCount > kOptimiseThreshold;
    states.towns = true;
    states.chooseDirectory = true;
    states.open = true;
    states.contextMenu = true;
    // Sorting needs two listed rows below the caption and the pinned rows.
    states.sortColumn = in.gridVisible && in.gridRowCount - 1 - in.pinnedRows >= 2;
    states.pinRow = in.gridVisible && in.currentRecord;
    states.unpinRow = in.gridVisible && in.pinnedRows > 0;
    states.carryCell = in.gridVisible;
    states.clearSearch = true;
    states.resizeColumn = in.gridVisible;
    const bool dialAsked = in.gridVisible && !in.number.empty() && in.freeModemFound;
    states.dial = dialAsked && in.freeModemFound();
    states.noFreeModem = dialAsked && !states.dial;
    return states;
}

}  // namespace qd
