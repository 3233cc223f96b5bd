#include "store/column_width_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace qd {
namespace {

TEST(ColumnWidthScale, StoredWidthsScaleWithTheAverageCharacterWidth) {
    struct Case {
        const char* name;
        double averageCharWidth;
        std::int32_t stored;
        int pixels;
    };
    for (const Case c : {
             Case{"the stored face", 6.0, 44, 44},
             Case{"a wider face", 7.5, 44, 55},
             Case{"rounded to the nearest pixel", 6.4, 44, 47},
             Case{"a narrower face", 4.5, 40, 30},
             Case{"no measure", 0.0, 44, 44},
             Case{"a measure that is no number", std::numeric_limits<double>::quiet_NaN(), 44, 44},
             Case{"a negative width from a damaged header", 7.5, -30, 0},
             Case{"a huge width from a damaged header", 6.0, 1'000'000'000, kWidestStoredColumn},
         }) {
        EXPECT_EQ(ColumnWidthScale(c.averageCharWidth).toPixels(c.stored), c.pixels) << c.name;
    }
}

// A width shown here and stored goes back to what it was within one unit, for any face from
// two thirds of the stored one to twice its width.
TEST(ColumnWidthScale, PixelsGoBackToTheStoredUnitsWithinOneUnit) {
    for (const double average : {4.0, 5.0, 5.5, 6.0, 6.4, 7.3, 9.0, 12.0}) {
        const ColumnWidthScale scale(average);
        for (std::int32_t stored = 0; stored <= kWidestStoredColumn; ++stored) {
            const std::int32_t back = scale.toStored(scale.toPixels(stored));
            ASSERT_LE(std::abs(back - stored), 1) << average << " " << stored;
            if (average >= kStoredAverageCharWidth) {
                ASSERT_EQ(back, stored) << average << " " << stored;
            }
        }
    }
    EXPECT_EQ(ColumnWidthScale(7.5).toStored(-5), 0);
    EXPECT_EQ(ColumnWidthScale(7.5).toStored(std::numeric_limits<int>::max()), kWidestStoredColumn);
}

TEST(ColumnMinimums, CaptionAndDigitsWithTheCellInsets) {
    EXPECT_EQ(captionColumnMinimum(30), 30 + 2 * kCellTextInset);
    EXPECT_EQ(captionColumnMinimum(-1), 2 * kCellTextInset);
    // 7 digits of 6.2 pixels need 43.4 pixels: a fraction of a pixel still clips.
    EXPECT_EQ(numberColumnMinimum(7, 6.2), 44 + 2 * kCellTextInset);
    EXPECT_EQ(numberColumnMinimum(0, 6.2), 2 * kCellTextInset);
    EXPECT_EQ(numberColumnMinimum(-4, 6.2), 2 * kCellTextInset);
    EXPECT_EQ(numberColumnMinimum(1'000'000, 6.0), kMostNumberDigits * 6 + 2 * kCellTextInset);
    EXPECT_EQ(numberColumnMinimum(7, std::numeric_limits<double>::infinity()), 2 * kCellTextInset);
}

// A residential grid of number, subscriber and district; a face of 7.5 pixels on average with
// 7-pixel digits, and a directory of 7-digit numbers.
class TableWidths : public ::testing::Test {
protected:
    TableWidths() {
        header.setNumberLength(7);
        table.columnCount = 3;
        table.fields.fieldOfColumn = {0, 0, 1, 6};
        stored = {40, 224, 20, 11, 12, 13, 14, 15};
    }

    TableWidthScaling scaling() const {
        return tableWidthScaling({7.5, 7.0}, header, table, {30, 40, 30});
    }

    DirectoryHeader header;
    Table table{TableKind::Residential};
    ColumnWidths stored{};
};

TEST_F(TableWidths, ColumnsAreScaledButNeverNarrowerThanCaptionOrNumber) {
    const ColumnWidths shown = shownColumnWidths(scaling(), stored);
    EXPECT_EQ(shown[0], 7 * 7 + 2 * kCellTextInset);  // 50 scaled would cut the last digit
    EXPECT_EQ(shown[1], 280);
    EXPECT_EQ(shown[2], 30 + 2 * kCellTextInset);  // 25 scaled would cut the caption
    EXPECT_EQ(shown[3], 0);                        // past the column count
}

TEST_F(TableWidths, TheNumberColumnKeepsItsDigitsWhereverItStands) {
    table.fields.fieldOfColumn = {0, 1, 6, 0};  // an organisation-like order, number last
    stored = {224, 20, 10};
    const ColumnWidths shown = shownColumnWidths(scaling(), stored);
    EXPECT_EQ(shown[0], 280);
    EXPECT_EQ(shown[2], 7 * 7 + 2 * kCellTextInset);
}

TEST_F(TableWidths, UnchangedColumnsStoreExactlyWhatWasRead) {
    const TableWidthScaling s = scaling();
    EXPECT_EQ(columnWidthsToStore(s, stored, shownColumnWidths(s, stored)), stored);
}

TEST_F(TableWidths, ChangedColumnsStoreTheirWidthInStoredUnits) {
    const TableWidthScaling s = scaling();
    ColumnWidths shown = shownColumnWidths(s, stored);
    shown[1] = 300;
    shown[2] = 75;
    shown[5] = 999;  // past the column count: not stored
    const ColumnWidths result = columnWidthsToStore(s, stored, shown);
    const ColumnWidths expected{40, 240, 60, 11, 12, 13, 14, 15};
    EXPECT_EQ(result, expected);
    // Read again here, the changed columns show as they were left.
    EXPECT_EQ(shownColumnWidths(s, result)[1], 300);
    EXPECT_EQ(shownColumnWidths(s, result)[2], 75);
}

TEST(HeaderColumnWidths, AllEightSlotsOfTheTable) {
    DirectoryHeader header;
    for (int column = 1; column <= 8; ++column) {
        header.setColumnWidth(TableKind::Organisation, column, column * 10);
    }
    const ColumnWidths expected{10, 20, 30, 40, 50, 60, 70, 80};
    EXPECT_EQ(headerColumnWidths(header, TableKind::Organisation), expected);
    EXPECT_EQ(headerColumnWidths(header, TableKind::Residential), ColumnWidths{});
}

}  // namespace
}  // namespace qd
