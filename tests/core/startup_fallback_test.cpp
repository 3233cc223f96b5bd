/*
 * Checks the order in which startup tries the entries: from the selected one to the end, then
 * round to those before it.
 */
#include "selection/startup_fallback.h"

#include <gtest/gtest.h>

#include <vector>

namespace qd {
namespace {

TEST(StartupFallback, EachEntryIsTriedOnceFromTheSelectedOne) {
    struct Case {
        const char* name;
        std::size_t entries;
        std::optional<std::size_t> selected;
        std::vector<std::size_t> order;
    };
    // An index of 5 in a list of one counts as no selection.
    for (const Case& c : {
             Case{"the selected one first", 3, 0, {0, 1, 2}},
             Case{"after the last comes the first", 3, 1, {1, 2, 0}},
             Case{"nothing selected starts at the first", 2, std::nullopt, {0, 1}},
             Case{"a selection past the list starts at the first", 1, 5, {0}},
             Case{"no entries", 0, std::nullopt, {}},
         }) {
        EXPECT_EQ(startupOrder(c.entries, c.selected), c.order) << c.name;
    }
    // Zero would tell the calling process that startup succeeded.
    EXPECT_NE(kNothingLoadedExitCode, 0);
}

}  // namespace
}  // namespace qd
