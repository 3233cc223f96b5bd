/*
 * Checks how a cell becomes a sort key and how rows are ordered by such keys. A key is the cell
 * with its leading number padded to seven digits, then three 0xFF bytes, 0x1F and the record
 * position in seven digits. The comparison comes from the caller, so the same rows can be ordered
 * by bytes or without regard to case. The result lists record positions, not row indexes.
 */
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

TEST(SortKeyTest, FillerSeparatorAndPositionFollowTheCell) {
    const std::string tail = std::string("\xFF\xFF\xFF\x1F") + "0000040";
    EXPECT_EQ(sortKey("12", 40), "0000012" + tail);
    EXPECT_EQ(sortKey("", 40), tail);
}

// Byte order puts 0xFF (я) after every other letter of Windows-1251, as the locale does.
bool byteLess(std::string_view a, std::string_view b) {
    // string_view compares chars as unsigned, so the 0xFF filler sorts after the letters and
    // digits used here.
    return a < b;
}

bool caseInsensitiveLess(std::string_view a, std::string_view b) {
    return LowerCyrillic(a) < LowerCyrillic(b);
}

struct Rows {
    std::vector<std::string> cells;
    std::vector<std::uint32_t> records;

    void add(std::string_view utf8Cell, std::uint32_t record) {
        cells.push_back(utf8ToCp1251(utf8Cell));
        records.push_back(record);
    }
    std::vector<std::uint32_t> sorted(const SortKeyLess& less) const {
        std::vector<SortRow> rows;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            rows.push_back({records[i], cells[i]});
        }
        return sortedPositions(rows, less);
    }
};

TEST(SortedPositionsTest, NumbersSortByValueAndShortTextsAfterTheirContinuations) {
    Rows numbers;
    numbers.add("100", 10);
    numbers.add("12", 20);
    numbers.add("12а", 30);
    numbers.add("5", 40);
    // "12а" precedes "12" because 0xE0 is below the filler byte 0xFF that follows the shorter
    // cell. Padding puts 0000005 first and 0000100 last.
    EXPECT_EQ(numbers.sorted(byteLess), (std::vector<std::uint32_t>{40, 30, 20, 10}));

    Rows names;
    names.add("Иванов", 10);
    names.add("Ивановы", 20);
    names.add("Иванова", 30);
    EXPECT_EQ(names.sorted(byteLess), (std::vector<std::uint32_t>{30, 20, 10}));
}

TEST(SortedPositionsTest, CellsEqualForTheComparisonKeepStoreOrder) {
    Rows rows;
    rows.add("иванов", 300);
    rows.add("Иванов", 100);
    rows.add("ИВАНОВ", 200);
    rows.add("Андреев", 400);
    // The three spellings compare equal up to the filler, so the position digits decide: 100, 200,
    // 300, whatever order the rows were added in.
    EXPECT_EQ(rows.sorted(caseInsensitiveLess), (std::vector<std::uint32_t>{400, 100, 200, 300}));
}

TEST(SortedPositionsTest, RowsWithoutARecordGetNoKey) {
    Rows rows;
    rows.add("б", 10);
    rows.add("а", 20);
    // Record 0 marks a row without a record; such rows drop out whatever their cell holds.
    rows.add(". . . . .", 0);  // continuation row
    rows.add("", 0);
    rows.add("в", 0);
    EXPECT_EQ(rows.sorted(byteLess), (std::vector<std::uint32_t>{20, 10}));
}

TEST(SortedPositionsTest, FewerThanTwoRowsAreNotSorted) {
    Rows rows;
    EXPECT_TRUE(rows.sorted(byteLess).empty());
    rows.add("а", 10);
    // A single row gives an empty result although it has a record, so empty does not mean that no
    // row has one.
    EXPECT_TRUE(rows.sorted(byteLess).empty());
    // Two rows are sorted even when one of them has no record.
    rows.add("", 0);
    EXPECT_EQ(rows.sorted(byteLess), (std::vector<std::uint32_t>{10}));
}

}  // namespace
}  // namespace qd
