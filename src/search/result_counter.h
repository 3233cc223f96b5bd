#pragma once

// The counter of listed records under the result grids and what depends on it.

#include <string>

namespace qd {

// The active tab's grid as the counter sees it.
struct CounterInput {
    int rowCount = 0;
    int firstDataRow = 1;
    bool lastLocatorEmpty = false;  // the last row carries no record
    bool gridHidden = false;
};

struct CounterState {
    std::string text;  // UTF-8: «237 зап.», «более 1000 зап.», empty when nothing is listed
    bool hintShown = false;  // the hint to narrow the search, when the limit was passed
};

CounterState resultCounter(const CounterInput& grid);

}  // namespace qd
