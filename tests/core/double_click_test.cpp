/*
 * Checks what a double click does to a grid of strings and to the search line. pinOrUnpin edits
 * the grid's rows in place and returns where the listed rows now begin and which row is current,
 * so the tests compare both the rows and that layout. Row 0 is the caption, the pinned rows follow
 * it, and the listed rows start at firstDataRow.
 */
#include "editing/double_click.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/vector_grid.h"

namespace qd {
namespace {

using test::Row;
using test::VectorGrid;

constexpr int kColumns = 2;
const Row kCaption{"", "Number", "Name"};
const Row kA{"1:1", "111111", "A"};
const Row kB{"2:20", "222222", "B"};
const Row kC{"3:40", "333333", "C"};

// A pinned row has an empty locator in column 0, so a pinned row and its listed original compare
// as different rows.
Row pinnedCopy(const Row& row) {
    return Row{"", row[1], row[2]};
}

TEST(PinOrUnpin, PinsTheCurrentRowUnderThePinnedRowsWhereverTheMouseIsOutsideThem) {
    // Current row: B. One row pinned already.
    struct Case {
        const char* where;
        int rowUnderMouse;
    };
    // With firstDataRow 2 the pinned rows are row 1 alone, so -1, 0 and 4 all miss them. B moves
    // from row 3 to 4 because its copy goes in above it.
    for (const Case c :
         {Case{"outside the cells", -1}, Case{"caption row", 0}, Case{"listed row", 4}}) {
        VectorGrid grid({kCaption, pinnedCopy(kC), kA, kB, kC});
        const PinnedLayout layout = pinOrUnpin(grid, kColumns, 2, 3, c.rowUnderMouse);
        EXPECT_EQ(grid.rows,
                  (std::vector<Row>{kCaption, pinnedCopy(kC), pinnedCopy(kB), kA, kB, kC}))
            << c.where;
        EXPECT_EQ(layout.firstDataRow, 3) << c.where;
        EXPECT_EQ(layout.currentRow, 4) << c.where << ": the same record stays current";
    }
}

TEST(PinOrUnpin, UnpinsThePinnedRowUnderTheMouse) {
    VectorGrid grid({kCaption, pinnedCopy(kA), pinnedCopy(kC), kA, kB, kC});
    // Row 1 lies below firstDataRow 3, so the click unpins A's copy, and B moves up from row 4 to
    // 3.
    const PinnedLayout layout = pinOrUnpin(grid, kColumns, 3, 4, 1);
    EXPECT_EQ(grid.rows, (std::vector<Row>{kCaption, pinnedCopy(kC), kA, kB, kC}));
    EXPECT_EQ(layout.firstDataRow, 2);
    EXPECT_EQ(layout.currentRow, 3);
}

TEST(PinOrUnpin, UnpinningAfterPinningGivesBackTheGrid) {
    const std::vector<Row> original{kCaption, kA, kB, kC};
    VectorGrid grid(original);
    const PinnedLayout pinned = pinOrUnpin(grid, kColumns, 1, 3, 3);
    const PinnedLayout unpinned =
        pinOrUnpin(grid, kColumns, pinned.firstDataRow, pinned.currentRow, 1);
    EXPECT_EQ(grid.rows, original);
    EXPECT_EQ(unpinned.firstDataRow, 1);
    EXPECT_EQ(unpinned.currentRow, 3);
}

TEST(DoubleClickSearch, CellTextJoinsTheSearchLineAsAFurtherWord) {
    EXPECT_EQ(searchLineWithCell("", "Main"), "Main");
    EXPECT_EQ(searchLineWithCell("Alpha", "Main"), "Alpha Main");
}

TEST(DoubleClickSearch, OnlyAFieldWithAVisibleEditTakesTheCell) {
    FieldTables fields;
    // Columns 1..3 show fields 0, 2 and 5; field 2 has no visible detail edit.
    fields.fieldOfColumn = {0, 0, 2, 5};
    fields.columnOfField[0] = 1;
    // A column of 0 marks a field without a visible edit.
    fields.columnOfField[2] = 0;
    fields.columnOfField[5] = 3;
    EXPECT_EQ(detailFieldOfColumn(fields, 1), 0U);
    EXPECT_EQ(detailFieldOfColumn(fields, 2), std::nullopt);
    EXPECT_EQ(detailFieldOfColumn(fields, 3), 5U);
    EXPECT_EQ(detailFieldOfColumn(fields, 4), std::nullopt) << "a column no field shows";
    EXPECT_EQ(detailFieldOfColumn(fields, 0), std::nullopt) << "the locator column";
}

}  // namespace
}  // namespace qd
