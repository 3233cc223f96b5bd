/*
 * Checks three helpers of the popup menu: which cell becomes current when it opens, how a number
 * is shown in its dial item, and whether the grid's column widths differ from those in the
 * directory header. The first two are driven by tables of inputs and expected results, the third
 * by a header filled in beforehand.
 */
#include "editing/popup_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "search/record_cells.h"
#include "store/cp1251.h"

namespace qd {
namespace {

// Column and row are judged separately, and an unusable one keeps its current value: (3, 0) gives
// (3, 5) and (0, 7) gives (2, 7). Columns 1 to 3 and rows 3 to 9 are usable.
TEST(PopupCurrentCell, OnlyAListedRowAndAValueColumnUnderTheMouseAreSelected) {
    // Grid of 10 rows, rows 1 and 2 pinned, 3 value columns; current cell (2, 5).
    constexpr CellAddress kCurrent{2, 5};
    struct Case {
        const char* name;
        CellAddress underMouse;
        CellAddress expected;
    };
    for (const Case c : {
             Case{"listed row", {3, 7}, {3, 7}},
             Case{"first data row", {1, 3}, {1, 3}},
             Case{"last row", {1, 9}, {1, 9}},
             Case{"caption row", {3, 0}, {3, 5}},
             Case{"pinned row", {1, 2}, {1, 5}},
             Case{"menu button or F9", {0, 0}, kCurrent},
             Case{"outside the cells", {-1, -1}, kCurrent},
             Case{"locator column", {0, 7}, {2, 7}},
             Case{"past the last column", {4, 7}, {2, 7}},
             Case{"past the last row", {1, 10}, {1, 5}},
         }) {
        EXPECT_EQ(popupCurrentCell(kCurrent, c.underMouse, 10, 3, 3), c.expected) << c.name;
    }
}

TEST(DialItemNumber, OnlyASixCharacterNumberIsGrouped) {
    struct Case {
        std::string number;  // Windows-1251
        // UTF-8, unlike the input.
        std::string shown;
    };
    for (const Case& c : {
             Case{"123456", "12-34-56"},
             Case{"1234567", "1234567"},
             Case{"12345", "12345"},
             Case{"", ""},
             // Characters, not UTF-8 bytes, are grouped.
             Case{utf8ToCp1251("АБВГДЕ"), "АБ-ВГ-ДЕ"},
         }) {
        EXPECT_EQ(dialItemNumber(c.number), c.shown);
    }
}

TEST(ColumnWidthsDiffer, OnlyColumnsUpToEachTablesColumnCountAreCompared) {
    DirectoryHeader header;
    header.setColumnCount(TableKind::Residential, 3);
    header.setColumnCount(TableKind::Organisation, 2);
    // Entry 0 is the width of column 1. The 7s lie past the column count and are never put in the
    // header, so comparing them could report a difference.
    const ColumnWidths residential{40, 120, 90, 7, 7, 7, 7, 7};
    const ColumnWidths organisation{50, 150, 7, 7, 7, 7, 7, 7};
    for (int column = 1; column <= 3; ++column) {
        header.setColumnWidth(TableKind::Residential, column, residential[column - 1]);
    }
    for (int column = 1; column <= 2; ++column) {
        header.setColumnWidth(TableKind::Organisation, column, organisation[column - 1]);
    }
    EXPECT_FALSE(columnWidthsDiffer(header, residential, organisation))
        << "widths past the column counts are not stored";

    ColumnWidths wider = residential;
    wider[2] = 91;
    EXPECT_TRUE(columnWidthsDiffer(header, wider, organisation));
    // Entry 1 is the last organisation column; 149 against 150 shows that a narrower column counts
    // as well.
    wider = organisation;
    wider[1] = 149;
    EXPECT_TRUE(columnWidthsDiffer(header, residential, wider));
}

}  // namespace
}  // namespace qd
