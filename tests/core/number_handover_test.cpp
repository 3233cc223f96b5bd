/*
 * Tests the two decisions taken when a table is filled by number: whether the number is handed to
 * the other table, and then whether the tab changes or the filled edit is emptied. The first two
 * tests check each decision alone. DetailedWindow then chains them through nested change events,
 * so the last tests check the state in which the whole sequence settles.
 */
#include "search/number_handover.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qd {
namespace {

constexpr auto R = TableKind::Residential;
constexpr auto O = TableKind::Organisation;
constexpr auto U = SearchMode::Universal;
constexpr auto D = SearchMode::Detailed;

struct HandOverCase {
    TableKind filled;
    TableKind active;
    std::size_t listed;
    bool complete;
    SearchMode mode;
    HandOver expected;
};

// Each None row breaks one condition: a record listed, an incomplete number, or a filled table
// that is not active, in both directions. Where all hold, the mode picks the kind of hand-over.
TEST(NumberHandOverTest, OnlyACompleteNumberThatFoundNothingInTheActiveTableMoves) {
    const std::vector<HandOverCase> cases{
        {R, R, 0, true, U, HandOver::FillOther}, {R, R, 0, true, D, HandOver::CopyNumberToOther},
        {O, O, 0, true, U, HandOver::FillOther}, {O, O, 0, true, D, HandOver::CopyNumberToOther},
        {R, R, 1, true, D, HandOver::None},      {R, R, 0, false, D, HandOver::None},
        {R, O, 0, true, D, HandOver::None},      {O, R, 0, true, U, HandOver::None},
    };
    for (const HandOverCase& c : cases) {
        EXPECT_EQ(numberHandOver(c.filled, c.active, c.listed, c.complete, c.mode), c.expected)
            << "filled " << static_cast<int>(c.filled) << " active " << static_cast<int>(c.active)
            << " listed " << c.listed << " complete " << c.complete;
    }
}

TEST(AfterNumberHandOverTest, TheOtherTabActiveDecides) {
    EXPECT_EQ(afterNumberHandOver(R, R, 0), AfterHandOver::None);
    EXPECT_EQ(afterNumberHandOver(R, R, 5), AfterHandOver::None);
    EXPECT_EQ(afterNumberHandOver(R, O, 5), AfterHandOver::ActivateFilledTab);
    EXPECT_EQ(afterNumberHandOver(R, O, 0), AfterHandOver::EmptyFilledNumberEdit);
    EXPECT_EQ(afterNumberHandOver(O, R, 1), AfterHandOver::ActivateFilledTab);
    EXPECT_EQ(afterNumberHandOver(O, R, 0), AfterHandOver::EmptyFilledNumberEdit);
}

// Detailed mode as the user sees it: the two number edits, the active tab, and the numbers each
// table holds. A fill runs the two decisions in order, as the window does.
struct DetailedWindow {
    std::string numberEdit[2];
    TableKind active = R;
    std::set<std::string> numbers[2];

    // The tests index the arrays directly, with 0 for Residential and 1 for Organisation, so the
    // enum values must stay in that order.
    static int index(TableKind t) { return static_cast<int>(t); }
    static TableKind other(TableKind t) { return t == R ? O : R; }

    void setNumberEdit(TableKind table, const std::string& text) {
        if (numberEdit[index(table)] != text) {  // an unchanged edit raises no change event
            numberEdit[index(table)] = text;
            fill(table);
        }
    }
    void fill(TableKind table) {
        const std::string& number = numberEdit[index(table)];
        // Counted before the hand-over; the second decision uses this same count.
        const std::size_t listed = numbers[index(table)].count(number);
        if (numberHandOver(table, active, listed, number.size() == 7, D) ==
            HandOver::CopyNumberToOther) {
            // Runs the other table's fill to its end before returning, and that fill may change
            // the active tab.
            setNumberEdit(other(table), number);
        }
        // Must follow the hand-over, because it reads the active tab as the nested fill left it.
        switch (afterNumberHandOver(table, active, listed)) {
            case AfterHandOver::ActivateFilledTab:
                active = table;
                break;
            case AfterHandOver::EmptyFilledNumberEdit:
                // Cleared directly and not through setNumberEdit, so no further fill starts.
                numberEdit[index(table)].clear();
                break;
            case AfterHandOver::None:
                break;
        }
    }
};

// The fill of R lists 0 and copies the number to O. The nested fill lists 1 and activates O. Back
// in the outer fill, R is no longer active and has 0 records, so its edit is emptied.
TEST(NumberHandOverSequenceTest, ANumberFoundInTheOtherTableMovesThereWithTheTab) {
    DetailedWindow window;
    window.numbers[1] = {"2345678"};
    window.setNumberEdit(R, "2345678");
    EXPECT_EQ(window.active, O);
    EXPECT_EQ(window.numberEdit[0], "");
    EXPECT_EQ(window.numberEdit[1], "2345678");
}

// The copy in R also lists 0 while O is active, so the nested fill empties R's edit again and the
// outer one changes nothing.
TEST(NumberHandOverSequenceTest, ANumberFoundNowhereStaysWhereItWasTyped) {
    DetailedWindow window;
    window.active = O;
    window.setNumberEdit(O, "2345678");
    EXPECT_EQ(window.active, O);
    EXPECT_EQ(window.numberEdit[1], "2345678");
    EXPECT_EQ(window.numberEdit[0], "");
}

}  // namespace
}  // namespace qd
