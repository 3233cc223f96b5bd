#pragma once

// The counter of listed records under the result grids and what depends on it.

namespace qd {

// The active tab's grid as the counter sees it.
struct CounterInput {
    int rowCount = 0;
    int firstDataRow = 1;
    bool lastLocatorEmpty = false;  // the last row carries no record
    bool gridHidden = false;
};

struct CounterState {
    int records = 0;  // listed records, the limit once it was passed; 0 when nothing is listed
    bool hintShown = false;  // the hint to narrow the search, when the limit was passed
};

CounterState resultCounter(const CounterInput& grid);

}  // namespace qd
