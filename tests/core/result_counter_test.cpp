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

TEST_P(ResultCounterTest, TextAndHint) {
    const CounterCase& c = GetParam();
    const CounterState state = resultCounter(c.grid);
    EXPECT_EQ(state.text, c.state.text);
    EXPECT_EQ(state.hintShown, c.state.hintShown);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, ResultCounterTest,
    testing::Values(
        CounterCase{"Some", {.rowCount = 238, .firstDataRow = 1}, {"237 зап.", false}},
        CounterCase{"One", {.rowCount = 2, .firstDataRow = 1}, {"1 зап.", false}},
        CounterCase{"ExactlyTheLimit", {.rowCount = 1001, .firstDataRow = 1}, {"1000 зап.", false}},
        // 1000 rows and the continuation row.
        CounterCase{
            "PastTheLimit", {.rowCount = 1002, .firstDataRow = 1}, {"более 1000 зап.", true}},
        CounterCase{
            "PinnedRowsAreNotCounted", {.rowCount = 5, .firstDataRow = 3}, {"2 зап.", false}},
        CounterCase{
            "EmptyRowOfNoResult", {.rowCount = 2, .firstDataRow = 1, .lastLocatorEmpty = true}, {}},
        CounterCase{"EmptyRowUnderPinnedRows",
                    {.rowCount = 4, .firstDataRow = 3, .lastLocatorEmpty = true},
                    {}},
        CounterCase{"Hidden", {.rowCount = 238, .firstDataRow = 1, .gridHidden = true}, {}},
        CounterCase{"NoRowUnderTheFixedOnes", {.rowCount = 1, .firstDataRow = 1}, {}}),
    [](const testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

// A screen reader hears the count with its caption, and that nothing was found when the counter
// stays empty.
TEST(CounterAnnouncement, SaysTheCountOrThatNothingWasFound) {
    EXPECT_EQ(counterAnnouncement({"237 зап.", false}), "Выбрано: 237 зап.");
    EXPECT_EQ(counterAnnouncement({"более 1000 зап.", true}), "Выбрано: более 1000 зап.");
    EXPECT_EQ(counterAnnouncement({}), "Записей не найдено");
}

}  // namespace
}  // namespace qd
