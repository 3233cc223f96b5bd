#include "search/record_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qd {
namespace {

// Record text written readably: "<k>" is column marker k (byte k), "|" the unit separator.
std::string record(std::string_view notation) {
    std::string text;
    for (std::size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] == '|') {
            text += '\x1F';
        } else if (notation[i] == '<') {
            text += static_cast<char>(notation[i + 1] - '0');
            i += 2;
        } else {
            text += notation[i];
        }
    }
    return text;
}

struct CellsCase {
    const char* name;
    std::string_view notation;
    int columnCount;
    std::vector<std::string_view> cells;
};

class RecordCellsTest : public testing::TestWithParam<CellsCase> {};

TEST_P(RecordCellsTest, SplitsTheRecordAtItsMarkers) {
    const CellsCase& c = GetParam();
    EXPECT_EQ(recordCells(record(c.notation), c.columnCount), c.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RecordCellsTest,
    testing::Values(
        CellsCase{"Whole", "<1>2345678<2>Ivanov<3>Lenina|", 3, {"2345678", "Ivanov", "Lenina"}},
        CellsCase{"EmptyValues", "<1><2>x<3>|", 3, {"", "x", ""}},
        // A missing marker empties its own cell and the cell before it, never more.
        CellsCase{"MissingMarker", "<1>1<3>c<4>d|", 4, {"", "", "c", "d"}},
        // The last column runs to the separator, whatever lies between.
        CellsCase{"MarkersOutOfOrder", "<2>b<1>a|", 2, {"", "b\001a"}},
        CellsCase{"LastColumnEndsAtTextEnd", "<1>1<2>tail", 2, {"1", "tail"}},
        CellsCase{"FirstSeparatorEndsTheLastColumn", "<1>1<2>b|c|", 2, {"1", "b"}},
        CellsCase{"SeparatorBeforeTheLastMarker", "|<1>a<2>b", 2, {"a", ""}},
        CellsCase{"NoColumns", "<1>1|", 0, {}}),
    [](const testing::TestParamInfo<CellsCase>& info) { return info.param.name; });

TEST(RecordCellTest, ColumnsOutsideTheTableAreEmpty) {
    const std::string text = record("<1>1<2>b<9>c|");
    EXPECT_EQ(recordCell(text, 0, 2), "");
    EXPECT_EQ(recordCell(text, 3, 2), "");
    // Byte 9 is no column marker: a ninth column never exists.
    EXPECT_EQ(recordCell(text, 9, 9), "");
}

}  // namespace
}  // namespace qd
