#include "search/result_counter.h"

#include "search/search_cache.h"

namespace qd {

namespace {

// Rows under the pinned ones; the single empty row of a search without result and a hidden grid
// list nothing.
int listedRows(const CounterInput& grid) {
    const int rows = grid.rowCount - grid.firstDataRow;
    if (grid.gridHidden || rows < 1 || (rows == 1 && grid.lastLocatorEmpty)) {
        return 0;
    }
    return rows;
}

}  // namespace

CounterState resultCounter(const CounterInput& grid) {
    const int rows = listedRows(grid);
    if (rows == 0) {
        return {};
    }
    constexpr int kLimit = static_cast<int>(kResultLimit);
    CounterState state;
    // The continuation row counts, so more than the limit means the limit was passed.
    state.hintShown = rows > kLimit;
    state.records = state.hintShown ? kLimit : rows;
    return state;
}

}  // namespace qd
