#pragma once

// The counter of listed records under the result grids and what depends on it.

#include <string>
#include <string_view>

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

// The caption over the counter.
inline constexpr std::string_view kCounterCaption = "Выбрано:";

// What a screen reader says once a search has listed its records: the counter with its caption,
// or that nothing was found (the counter is then empty).
std::string counterAnnouncement(const CounterState& state);

}  // namespace qd
