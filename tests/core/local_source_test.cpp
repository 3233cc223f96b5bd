/*
 * Exercises a source that searches, reads and edits one table held in memory. The fixture fills
 * the table and keeps the position at which each record was appended; tests pair a record number
 * with such a position, the hint, and compare the pairs with what the source returns. Changes go
 * through a gate function that hands out the table to change, so a test decides what a source may
 * touch by choosing its gate. An edit that alters a text's length shifts the records behind it,
 * which is why hints are checked after edits.
 */
#include "source/local_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/test_files.h"
#include "search/search_pattern.h"
#include "source/cell_edit.h"
#include "store/cp1251.h"

namespace qd {
namespace {

using test::recordText;

constexpr int kColumns = 2;
// Columns count from 1: the texts built below hold "1" in the first and the name in the second.
constexpr int kName = 2;

// Four records numbered 1, 2, 5 and 9; the gate hands out the table of the directory it is given.
class LocalSourceTest : public testing::Test {
protected:
    LocalSourceTest() {
        table().columnCount = kColumns;
        for (const auto& [number, name] : std::vector<std::pair<std::uint32_t, std::string>>{
                 {1, "анна"}, {2, "борис"}, {5, "антон"}, {9, "вера"}}) {
            // Keeping the positions lets expected hints follow from the store's own layout. The
            // index is the order of appending, not the record number: positions[2] belongs to
            // record 5.
            positions.push_back(static_cast<std::uint32_t>(
                table().store.append(number, recordText({"1", utf8ToCp1251(name)}))));
        }
    }

    Table& table() { return directory->residential; }
    // The gate's copy of the shared pointer keeps the directory it answers for alive. Given a
    // directory other than the fixture's, the source is built on one table and offered another for
    // its changes.
    LocalSource sourceChanging(const std::shared_ptr<Directory>& changed) {
        return LocalSource(directory, TableKind::Residential, cache,
                           [changed] { return &changed->residential; });
    }
    std::vector<RecordId> found(LocalSource& source, std::string_view words, std::size_t limit,
                                bool* more = nullptr) {
        const auto search = source.search(
            {buildUniversalPattern(utf8ToCp1251(words)), SearchMode::Universal, limit});
        EXPECT_EQ(search->run(), SearchStatus::Completed);
        if (more != nullptr) {
            *more = search->rows().more;
        }
        return search->rows().ids;
    }

    std::shared_ptr<Directory> directory = std::make_shared<Directory>();
    SearchCache cache;
    std::vector<std::uint32_t> positions;
};

bool sameIds(const std::vector<RecordId>& a, const std::vector<RecordId>& b) {
    // With both end iterators given, lists of different lengths compare unequal instead of being
    // read past the end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](RecordId x, RecordId y) {
        return x.number == y.number && x.hint == y.hint;
    });
}

TEST_F(LocalSourceTest, SearchGivesNumbersWithTheirPositionsUpToTheLimit) {
    LocalSource source = sourceChanging(directory);
    struct Case {
        std::string_view words;
        std::size_t limit;
        std::vector<RecordId> ids;
        bool more;
    };
    // The empty words match all four records, so a limit of 3 cuts the list and sets more; "ан"
    // matches two, so only the limit of 1 does.
    const std::vector<Case> cases{
        {"ан", kResultLimit, {{1, positions[0]}, {5, positions[2]}}, false},
        {"ан", 1, {{1, positions[0]}}, true},
        {"", 3, {{1, positions[0]}, {2, positions[1]}, {5, positions[2]}}, true},
        {"zz", kResultLimit, {}, false},
        {"ан", kResultLimit, {{1, positions[0]}, {5, positions[2]}}, false},  // from the cache
    };
    for (const Case& c : cases) {
        bool more = false;
        EXPECT_TRUE(sameIds(found(source, c.words, c.limit, &more), c.ids))
            << c.words << " limit " << c.limit;
        EXPECT_EQ(more, c.more) << c.words << " limit " << c.limit;
    }
}

// An identity names its record by number: a hint that edits made stale still finds it, a
// deleted record is found nowhere.
TEST_F(LocalSourceTest, ReadFindsTheRecordByNumberWhenItsHintIsStale) {
    LocalSource source = sourceChanging(directory);
    const RecordId first{1, positions[0]};
    const RecordId last{9, positions[3]};
    ASSERT_TRUE(source.editCell(first, kName, utf8ToCp1251("анна-мария")).applied);
    const auto moved = source.read(last);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->id.number, 9U);
    // A CP1251 letter takes one byte, so the first name grew from 4 to 10 bytes and pushed record
    // 9 back by 6.
    EXPECT_EQ(moved->id.hint, positions[3] + 6);
    EXPECT_EQ(moved->text, recordText({"1", utf8ToCp1251("вера")}));
    EXPECT_EQ(source.read({9, 0})->id.hint, moved->id.hint) << "no hint at all";

    // This hint is 6 too low since the edit above; deletion still succeeds because it too goes by
    // the number.
    ASSERT_TRUE(source.deleteRecord({5, positions[2]}));
    EXPECT_FALSE(source.read({5, positions[2]}).has_value());
    EXPECT_FALSE(source.deleteRecord({5, positions[2]}));
    EXPECT_FALSE(source.read({4, 0}).has_value()) << "a number never held";
}

TEST_F(LocalSourceTest, AnEditMovesTheHintsOfTheRecordsBehindIt) {
    LocalSource source = sourceChanging(directory);
    const CellChange change = source.editCell({2, positions[1]}, kName, utf8ToCp1251("бо"));
    ASSERT_TRUE(change.applied);
    // The name shrinks from 5 bytes to 2. Record 1 lies before the edit and keeps its hint, while
    // 5 and 9 move down by 3.
    EXPECT_EQ(change.shift, -3);
    const std::vector<RecordId> before{{1, positions[0]}, {5, positions[2]}, {9, positions[3]}};
    std::vector<RecordId> after;
    for (const RecordId id : before) {
        after.push_back(followChange(id, change));
    }
    EXPECT_TRUE(sameIds(after, {{1, positions[0]}, {5, positions[2] - 3}, {9, positions[3] - 3}}));
    // Checks the moved hints against the store itself, not just against the arithmetic above.
    for (const RecordId id : after) {
        EXPECT_EQ(table().store.recordAt(id.hint)->number, id.number);
    }
}

// A source whose gate gives no table, or the table of another directory (one loaded in its
// place), changes nothing.
TEST_F(LocalSourceTest, ChangesNeedTheSourcesOwnTable) {
    const auto other = std::make_shared<Directory>();
    LocalSource withoutGate(directory, TableKind::Residential, cache);
    LocalSource otherTable = sourceChanging(other);
    for (LocalSource* source : {&withoutGate, &otherTable}) {
        // Revision and change list together show that a refused call left no trace in the table.
        const std::uint64_t revision = table().revision;
        EXPECT_FALSE(source->editCell({1, positions[0]}, kName, "x").applied);
        EXPECT_FALSE(source->addRecord().has_value());
        EXPECT_FALSE(source->deleteRecord({1, positions[0]}));
        EXPECT_EQ(table().revision, revision);
        EXPECT_EQ(table().changes.size(), 0U);
    }
    LocalSource own = sourceChanging(directory);
    const auto added = own.addRecord();
    ASSERT_TRUE(added.has_value());
    // One more than the highest number held, 9; the gaps at 3 and 4 are not filled.
    EXPECT_EQ(added->number, 10U);
    EXPECT_EQ(own.read(*added)->id.hint, added->hint);
}

}  // namespace
}  // namespace qd
