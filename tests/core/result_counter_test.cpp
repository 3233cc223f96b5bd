/*
 * Feeds small grid descriptions to the result counter and compares both halves of its answer, the
 * record count and the hint flag, with the state expected in the same table row.
 */
#include "search/result_counter.h"

#include <gtest/gtest.h>

#include <vector>

namespace qd {
namespace {

struct CounterCase {
    const char* name;
    CounterInput grid;
    CounterState state;
};

class ResultCounterTest : public testing::TestWithParam<CounterCase> {};

TEST_P(ResultCounterTest, CountAndHint) {
    const CounterCase& c = GetParam();
    const CounterState state = resultCounter(c.grid);
    EXPECT_EQ(state.records, c.state.records);
    EXPECT_EQ(state.hintShown, c.state.hintShown);
}

// Where a count is expected it is rowCount minus firstDataRow, capped at 1000: 238 - 1 gives 237,
// while 1002 - 1 gives 1001, so 1000 is shown with the hint. The cases with {} expect the default
// state.
INSTANTIATE_TEST_SUITE_P(
    Grids, ResultCounterTest,
    testing::Values(
        CounterCase{"Some", {.rowCount = 238, .firstDataRow = 1}, {237, false}},
        CounterCase{"One", {.rowCount = 2, .firstDataRow = 1}, {1, false}},
        CounterCase{"ExactlyTheLimit", {.rowCount = 1001, .firstDataRow = 1}, {1000, false}},
        // 1000 rows and the continuation row.
        CounterCase{"PastTheLimit", {.rowCount = 1002, .firstDataRow = 1}, {1000, true}},
        CounterCase{"PinnedRowsAreNotCounted", {.rowCount = 5, .firstDataRow = 3}, {2, false}},
        CounterCase{
            "EmptyRowOfNoResult", {.rowCount = 2, .firstDataRow = 1, .lastLocatorEmpty = true}, {}},
        CounterCase{"EmptyRowUnderPinnedRows",
                    {.rowCount = 4, .firstDataRow = 3, .lastLocatorEmpty = true},
                    {}},
        CounterCase{"Hidden", {.rowCount = 238, .firstDataRow = 1, .gridHidden = true}, {}},
        CounterCase{"NoRowUnderTheFixedOnes", {.rowCount = 1, .firstDataRow = 1}, {}}),
    [](const testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qd
