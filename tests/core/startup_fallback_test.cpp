/*
 * Checks which entry is opened when the selected one may fail to load. openFirstLoadable calls
 * back with one index at a time, starting at the selection, wrapping past the end and stopping at
 * the first success.
 */
#include "selection/startup_fallback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qd {
namespace {

TEST(StartupFallback, TheNextEntryThatLoadsIsOpened) {
    struct Case {
        const char* name;
        std::string loads;  // per entry: '+' loads, '-' does not
        std::optional<std::size_t> selected;
        std::vector<std::size_t> tried;
        std::optional<std::size_t> opened;
    };
    for (const Case& c : {
             Case{"the selected one loads", "+-+", 0, {0}, 0},
             Case{"a damaged one gives way to the next", "+-+", 1, {1, 2}, 2},
             Case{"after the last comes the first", "+--", 1, {1, 2, 0}, 0},
             Case{"nothing selected starts at the first", "-+", std::nullopt, {0, 1}, 1},
             Case{"a selection past the list starts at the first", "+", 5, {0}, 0},
             Case{"none loads: each is tried once", "---", 2, {2, 0, 1}, std::nullopt},
             Case{"no entries", "", std::nullopt, {}, std::nullopt},
         }) {
        std::vector<std::size_t> tried;
        const StartupOpening opening =
            openFirstLoadable(c.loads.size(), c.selected, [&](std::size_t entry) {
                // Recording the calls shows order as well as outcome: for "---" with 2 selected
                // the list must be 2, 0, 1, with no index repeated.
                tried.push_back(entry);
                return c.loads[entry] == '+';
            });
        EXPECT_EQ(tried, c.tried) << c.name;
        EXPECT_EQ(opening.opened, c.opened) << c.name;
        EXPECT_EQ(opening.exitCode, c.opened ? 0 : kNothingLoadedExitCode) << c.name;
    }
    // A zero code would make a failed start look like a successful one.
    EXPECT_NE(kNothingLoadedExitCode, 0);
}

}  // namespace
}  // namespace qd
