/*
 * Checks that writeEditedCell puts an edited cell into the stored record, enters the new text in
 * the table's change list and keeps the grid's locators on their records. A locator pairs a record
 * number with the record's position in the store, kept as a hint; when a record grows or shrinks,
 * those stored after it move. The fixture lists three records in a grid, and each test edits
 * through that grid and then compares hints, store and changes.
 */
#include "source/cell_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/test_files.h"
#include "core/vector_grid.h"
#include "search/record_cells.h"
#include "source/local_source.h"
#include "store/directory.h"

namespace qd {
namespace {

using test::recordText;
using test::Row;
using test::VectorGrid;

constexpr int kColumns = 3;
constexpr int kStreet = 3;
const std::string kMore(kContinuationCell);

// Three records in the store, listed out of store order (as after sorting) under a pinned row,
// and the continuation row.
class CellEditTest : public testing::Test {
protected:
    CellEditTest() {
        table.columnCount = kColumns;
        first = table.store.append(1, recordText({"111111", "Alpha", "Main"}));
        middle = table.store.append(2, recordText({"222222", "Beta", ""}));
        last = table.store.append(3, recordText({"333333", "Gamma", "Side"}));
        grid.rows = {Row{"", "Number", "Name", "Street"},
                     Row{"", "222222", "Beta", ""},
                     rowOf(last),
                     rowOf(middle),
                     rowOf(first),
                     Row{kMore, kMore, kMore, kMore}};
    }

    Row rowOf(std::size_t position) const {
        const std::uint32_t number = table.store.recordAt(position)->number;
        Row row{VectorGrid::locator({number, static_cast<std::uint32_t>(position)})};
        for (const std::string_view cell :
             recordCells(table.store.recordAt(position)->text, kColumns)) {
            // Cell 0 already holds the locator, so the value of column n lands at index n, the
            // numbering writeEditedCell takes.
            row.emplace_back(cell);
        }
        return row;
    }

    // The number of the record found at each row's hint, 0 for rows that name none; a hint that
    // did not follow its record finds another number there.
    std::vector<std::uint32_t> numbersAtHints() const {
        std::vector<std::uint32_t> numbers;
        for (int row = 0; row < grid.rowCount(); ++row) {
            const auto id = grid.record(row);
            // A hint counts only when the record found there also bears the locator's number, so a
            // stale hint gives 0 and the comparison with kListed fails.
            const auto record = id ? table.store.recordAt(id->hint) : std::nullopt;
            numbers.push_back(record && record->number == id->number ? record->number : 0);
        }
        return numbers;
    }

    std::uint32_t hintOfRow(int row) const { return grid.record(row)->hint; }

    std::shared_ptr<Directory> directory = std::make_shared<Directory>();
    // Members are initialised in this order: table refers into directory, and source is built from
    // directory and cache, so those must be declared first.
    Table& table = directory->residential;
    SearchCache cache;
    LocalSource source{directory, TableKind::Residential, cache,
                       [this] { return &directory->residential; }};
    VectorGrid grid{{}};
    std::size_t first = 0;
    std::size_t middle = 0;
    std::size_t last = 0;
};

const std::vector<std::uint32_t> kListed{0, 0, 3, 2, 1, 0};

TEST_F(CellEditTest, LocatorsFollowTheRecordsWhileItGrowsAndShrinks) {
    constexpr int kMiddleRow = 3;
    const std::string typed = "Elm";
    for (std::size_t count = 1; count <= typed.size(); ++count) {
        ASSERT_TRUE(writeEditedCell(source, grid, kStreet, kMiddleRow, typed.substr(0, count)));
        EXPECT_EQ(numbersAtHints(), kListed) << "after " << count << " characters";
        // Record 3 lies behind the edited record 2, so each typed character moves it on by one
        // byte; record 1 lies before it and stays.
        EXPECT_EQ(hintOfRow(2), last + count);
    }
    EXPECT_EQ(table.store.recordAt(middle)->text, recordText({"222222", "Beta", "Elm"}));
    EXPECT_EQ(table.changes.entries().at(2), recordText({"222222", "Beta", "Elm"}));

    // "Elm" in, "Beta" out: one byte shorter than at the start.
    ASSERT_TRUE(writeEditedCell(source, grid, 2, kMiddleRow, ""));
    EXPECT_EQ(numbersAtHints(), kListed);
    EXPECT_EQ(hintOfRow(2), last - 1);
    EXPECT_EQ(grid.cell(0, 1), "") << "the pinned row names no record";
    EXPECT_EQ(grid.cell(0, 5), kMore);
}

TEST_F(CellEditTest, SameLengthMovesNothingButStillCountsAsAChange) {
    const std::vector<Row> before = grid.rows;
    // Alpha and Omega both have five bytes, so no position shifts. The grid row goes on showing
    // Alpha, because the value cell is left alone.
    ASSERT_TRUE(writeEditedCell(source, grid, 2, 4, "Omega"));
    EXPECT_EQ(grid.rows, before);
    EXPECT_EQ(table.changes.entries().at(1), recordText({"111111", "Omega", "Main"}));
}

TEST_F(CellEditTest, RowsThatNameNoRecordChangeNothing) {
    grid.rows.push_back(Row{"", "", "", ""});                 // the empty row of no result
    grid.rows.push_back(Row{"9999999:9999999", "", "", ""});  // beyond the store
    const std::vector<Row> before = grid.rows;
    const std::uint64_t revision = table.revision;
    struct Case {
        int column;
        int row;
    };
    // Rows 0, 1, 5 and 6 name no record and row 7 points past the store. Column 0 is the locator
    // itself and column 4 lies past the last one; both are tried on row 3, which does name a
    // record.
    for (const Case c : {Case{kStreet, 0}, Case{kStreet, 1}, Case{kStreet, 5}, Case{kStreet, 6},
                         Case{kStreet, 7}, Case{0, 3}, Case{kColumns + 1, 3}}) {
        EXPECT_FALSE(writeEditedCell(source, grid, c.column, c.row, "x"))
            << "column " << c.column << ", row " << c.row;
    }
    EXPECT_EQ(grid.rows, before);
    EXPECT_EQ(table.revision, revision);
    EXPECT_EQ(table.changes.size(), 0U);
}

}  // namespace
}  // namespace qd
