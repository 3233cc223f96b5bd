/*
 * Checks how towns with different column sets are shown side by side, how a record is found again
 * by its number, and how a town's name is displayed. Two directory images are built in memory,
 * written to a temporary folder and read back through the real loader, so the tables under test
 * carry the field sets that came from their headers. The second town lacks four of the residential
 * fields, which is what makes the union of fields and the empty cells visible.
 */
#include "search/town_columns.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/failure_printer.h"
#include "core/test_files.h"
#include "store/cp1251.h"
#include "store/loader.h"

namespace qd {
namespace {

std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

// Markers count up even over an empty value, so later columns keep their numbers. The row {"1",
// "", "5"} becomes 1, byte 2, byte 3, 5, byte 0x1F. A row needs at least one value, since
// appending from index 1 of an empty record throws.
std::string base(std::initializer_list<std::initializer_list<std::string_view>> rows) {
    std::string text;
    for (const auto& row : rows) {
        char marker = 1;
        std::string record;
        for (const std::string_view value : row) {
            record += marker++;
            record += cp(value);
        }
        text.append(record, 1);
        text += '\x1F';
    }
    return text;
}

// A town with every residential field and one with number, subscriber and flat only.
struct TwoTowns {
    test::TempDir dir;
    TownList towns;

    TwoTowns() {
        test::DirectoryFileParts parts;
        parts.residentialBase = base({{"234567", "Иванов Пётр", "Ленина", "12а", "", "5", "Центр"},
                                      {"234568", "Петров Иван", "Мира", "3", "", "7", ""}});
        towns.push_back(load("full.qd", parts));
        // Bits 0, 1 and 5 are set, so the column count must be 3 and each row below has three
        // values. The flat is then stored in column 3 although its field index is 5.
        parts.header.setFieldSet(TableKind::Residential, 0b100011);
        parts.header.setColumnCount(TableKind::Residential, 3);
        parts.residentialBase = base({{"334567", "Иванова Анна", "12"}});
        towns.push_back(load("narrow.qd", parts));
    }

    std::shared_ptr<const Directory> load(const char* name, const test::DirectoryFileParts& parts) {
        LoadResult loaded = loadDirectory(dir.write(name, test::buildDirectoryFile(parts).bytes));
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(loaded.usable()) << loaded.reason;
        return std::move(loaded.directory);
    }
};

TEST(TownColumns, FieldsAreTheUnionInFieldOrderAndEachTownFillsItsOwn) {
    TwoTowns two;
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(townFields(TableKind::Residential, two.towns), all);
    // A null entry stands for a town that is not loaded and adds no fields.
    EXPECT_EQ(townFields(TableKind::Residential, {two.towns[1], nullptr}),
              (std::vector<int>{0, 1, 5}));
    EXPECT_TRUE(townFields(TableKind::Residential, {nullptr}).empty());

    const Table& narrow = two.towns[1]->residential;
    const auto record = narrow.store.recordAt(1);
    ASSERT_TRUE(record);
    // Asking for all seven fields gives seven cells: the third stored column, 12, lands at index
    // 5, and fields 2, 3, 4 and 6 come back empty.
    const auto cells = townRecordCells(narrow, record->text, all);
    const std::vector<std::string> expected{"334567", cp("Иванова Анна"), "", "", "", "12", ""};
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.end()), expected);
}

TEST(TownColumns, RecordsAreFoundAgainByTheirNumber) {
    TwoTowns two;
    const RecordStore& store = two.towns[0]->residential.store;
    const auto first = store.recordAt(1);
    ASSERT_TRUE(first);
    const std::size_t second = store.nextPosition(1);
    const auto secondRecord = store.recordAt(second);
    ASSERT_TRUE(secondRecord);
    EXPECT_EQ(store.positionOf(first->number), 1U);
    EXPECT_EQ(store.positionOf(secondRecord->number), second);
    // The store holds two records, so the number after the second one belongs to none.
    EXPECT_FALSE(store.positionOf(secondRecord->number + 1));
    EXPECT_FALSE(RecordStore{}.positionOf(1));
}

TEST(TownColumns, NamesReadAsTheChooserShowsTheTown) {
    EXPECT_EQ(townDisplayName(" Город"), "Город");
    // Only the leading space goes; the part from the asterisk on, slash included, stays.
    EXPECT_EQ(townDisplayName(" Город *другая/папка"), "Город *другая/папка");
}

}  // namespace
}  // namespace qd
