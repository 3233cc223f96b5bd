#include "search/sort_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/text_match.h"
#include "store/cp1251.h"

namespace qd {
namespace {

TEST(PaddedCellTextTest, LeadingNumbersWidenToSevenDigits) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"5", "0000005"},
        {"007", "0000007"},
        {"12a", "0000012a"},
        {"1234567", "1234567"},
        {"12345678", "12345678"},  // longer runs stay whole
        {"", ""},
        {"a12", "a12"},
        {" 12", " 12"},
    };
    for (const auto& [cell, padded] : cases) {
        EXPECT_EQ(paddedCellText(cell), padded) << cell;
    }
}

TEST(SortKeyTest, FillerSeparatorAndLocatorFollowTheCell) {
    const std::string tail = std::string("\xFF\xFF\xFF\x1F") + "0000040";
    EXPECT_EQ(sortKey("12", "0000040"), "0000012" + tail);
    EXPECT_EQ(sortKey("", "0000040"), tail);
}

// Byte order puts 0xFF (я) after every other letter of Windows-1251, as the locale does.
bool byteLess(std::string_view a, std::string_view b) {
    return a < b;
}

bool caseInsensitiveLess(std::string_view a, std::string_view b) {
    return LowerCyrillic(a) < LowerCyrillic(b);
}

struct Rows {
    std::vector<std::string> cells;
    std::vector<std::string> locators;

    void add(std::string_view utf8Cell, std::string locator) {
        cells.push_back(utf8ToCp1251(utf8Cell));
        locators.push_back(std::move(locator));
    }
    std::vector<std::uint32_t> sorted(const SortKeyLess& less) const {
        std::vector<SortRow> rows;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            rows.push_back({locators[i], cells[i]});
        }
        return sortedPositions(rows, less);
    }
};

TEST(SortedPositionsTest, NumbersSortByValueAndShortTextsAfterTheirContinuations) {
    Rows numbers;
    numbers.add("100", "0000010");
    numbers.add("12", "0000020");
    numbers.add("12а", "0000030");
    numbers.add("5", "0000040");
    EXPECT_EQ(numbers.sorted(byteLess), (std::vector<std::uint32_t>{40, 30, 20, 10}));

    Rows names;
    names.add("Иванов", "0000010");
    names.add("Ивановы", "0000020");
    names.add("Иванова", "0000030");
    EXPECT_EQ(names.sorted(byteLess), (std::vector<std::uint32_t>{30, 20, 10}));
}

TEST(SortedPositionsTest, CellsEqualForTheComparisonKeepStoreOrder) {
    Rows rows;
    rows.add("иванов", "0000300");
    rows.add("Иванов", "0000100");
    rows.add("ИВАНОВ", "0000200");
    rows.add("Андреев", "0000400");
    EXPECT_EQ(rows.sorted(caseInsensitiveLess), (std::vector<std::uint32_t>{400, 100, 200, 300}));
}

TEST(SortedPositionsTest, RowsWithoutARecordGetNoKey) {
    Rows rows;
    rows.add("б", "0000010");
    rows.add("а", "0000020");
    rows.add(". . . . .", ". . . . .");  // continuation row
    rows.add("", "");
    rows.add("в", "0000000");
    rows.add("г", "-0000005");
    EXPECT_EQ(rows.sorted(byteLess), (std::vector<std::uint32_t>{20, 10}));
}

TEST(SortedPositionsTest, FewerThanTwoRowsAreNotSorted) {
    Rows rows;
    EXPECT_TRUE(rows.sorted(byteLess).empty());
    rows.add("а", "0000010");
    EXPECT_TRUE(rows.sorted(byteLess).empty());
    // Two rows are sorted even when one of them has no record.
    rows.add("", "");
    EXPECT_EQ(rows.sorted(byteLess), (std::vector<std::uint32_t>{10}));
}

}  // namespace
}  // namespace qd
