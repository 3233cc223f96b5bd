/*
 * Checks the two texts that can be copied from a grid, the whole result and a single row, and that
 * both paste back as records. Cell 0 of a grid row is the locator and does not reach the text. The
 * tests share the rows of sampleGrid; the last one pastes both copies into one empty table and
 * reads the store back.
 */
#include "editing/clipboard_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test_files.h"
#include "core/vector_grid.h"
#include "editing/paste.h"
#include "search/record_cells.h"
#include "store/cp1251.h"
#include "store/directory.h"

namespace qd {
namespace {

using test::recordText;
using test::Row;
using test::VectorGrid;

constexpr int kColumns = 2;
const std::string kMore(kContinuationCell);

// Caption row, a pinned row, two listed records (one with an empty cell and a Cyrillic name) and
// the continuation row.
VectorGrid sampleGrid() {
    return VectorGrid({Row{"", "Number", "Name"}, Row{"", "111111", "Pinned"},
                       Row{"1:1", "222222", utf8ToCp1251("Иванов")},
                       Row{"2:30", "", "Empty number"}, Row{kMore, kMore, kMore}});
}

TEST(ClipboardText, ResultCopyHoldsEveryRowWithTabsAndCrLf) {
    // A tab follows the last value too, so each row ends in tab, CR, LF.
    const std::string expected =
        "Number\tName\t\r\n"
        "111111\tPinned\t\r\n"
        "222222\t" +
        utf8ToCp1251("Иванов") +
        "\t\r\n"
        "\tEmpty number\t\r\n" +
        kMore + "\t" + kMore + "\t\r\n";
    EXPECT_EQ(resultCopyText(sampleGrid(), kColumns), expected);
}

TEST(ClipboardText, RowCopyPutsASpaceBeforeEachValue) {
    const VectorGrid grid = sampleGrid();
    EXPECT_EQ(rowCopyText(grid, 2, kColumns), " 222222 " + utf8ToCp1251("Иванов"));
    EXPECT_EQ(rowCopyText(grid, 3, kColumns), "  Empty number");
    EXPECT_EQ(rowCopyText(grid, 0, kColumns), "") << "the caption row is no record";
}

std::vector<std::string> storedTexts(const Table& table) {
    std::vector<std::string> texts;
    // Positions start at 1, and the walk ends once nextPosition gives one beyond length().
    for (std::size_t p = 1; p <= table.store.length(); p = table.store.nextPosition(p)) {
        texts.emplace_back(table.store.recordAt(p)->text);
    }
    return texts;
}

TEST(ClipboardText, CopiesPastedBackBecomeRecords) {
    Table table(TableKind::Residential);
    table.columnCount = kColumns;
    const VectorGrid grid = sampleGrid();
    ASSERT_EQ(pasteRecords(table, resultCopyText(grid, kColumns), LineEnds::CarriageReturn)->added,
              5U);
    ASSERT_EQ(pasteRecords(table, rowCopyText(grid, 2, kColumns), LineEnds::CarriageReturn)->added,
              1U);
    // All five rows of the result copy become records, caption and continuation included. The row
    // copy has no tab, so its whole line, leading space kept, fills the first column and leaves
    // the second empty.
    const std::vector<std::string> expected{
        recordText({"Number", "Name"}),
        recordText({"111111", "Pinned"}),
        recordText({"222222", utf8ToCp1251("Иванов")}),
        recordText({"", "Empty number"}),
        recordText({kMore, kMore}),
        recordText({" 222222 " + utf8ToCp1251("Иванов"), ""}),
    };
    EXPECT_EQ(storedTexts(table), expected);
}

}  // namespace
}  // namespace qd
