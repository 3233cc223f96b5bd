/*
 * Checks that searching a base as plain text, with the changes laid over it, finds the same as
 * building the store and searching that. One directory image is made in memory and goes both ways:
 * storeListing searches the built table, baseListing the unbuilt text. Both give FoundRecords, so
 * rows and the mark for further matches compare directly. A second test compares how the two ways
 * judge damaged bases.
 */
#include "search/base_text_search.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/test_files.h"
#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "search/store_search.h"
#include "store/change_text.h"
#include "store/cp1251.h"
#include "store/loader.h"

namespace qd {
namespace {

constexpr char kPath[] = "towns/Town.qd";
const std::string kDeletion = "\x1F";

std::string person(std::uint32_t n, const std::string& name) {
    // For example, person(5, "Ivanov") holds "100005", "Ivanov" and "Street 5"; number 10 gives
    // "Street 3", as 10 leaves 3 when divided by 7.
    return test::recordText({std::to_string(100000 + n), name, "Street " + std::to_string(n % 7)});
}

// 2 500 base records, most of one common name and a few of a rare one; changes delete,
// replace and add records, some of them where the base has none.
test::Bytes townImage() {
    std::string base;
    for (std::uint32_t n = 1; n <= 2500; ++n) {
        // Every 400th record, six in all, gets the rare name. The 1 is a start position: append
        // leaves out the first character of the record's text.
        base.append(person(n, n % 400 == 0 ? utf8ToCp1251("Щукин") : "Ivanov"), 1);
    }
    ChangeList residential;
    // After these changes the rare name stands at 400, 1600, 2000, 2400 and 2600, with a longer
    // form at 5. Numbers 2600 and 3000 lie past the base's last record, 2500, with gaps before
    // them.
    residential.recordDeletion(2);
    residential.recordDeletion(800);  // a rare one gone
    residential.record(5, person(5, utf8ToCp1251("Щукина")));
    residential.record(1200, person(1200, "Petrov"));
    residential.record(2600, person(2600, utf8ToCp1251("Щукин")));
    residential.record(3000, person(3000, "Ivanov"));
    test::DirectoryFileParts parts;
    parts.residentialBase = base;
    parts.changeText = buildChangeText(residential, ChangeList{});
    return test::buildDirectoryFile(parts).bytes;
}

// What the search of the built store lists, record by record.
FoundRecords storeListing(const Table& table, std::string_view pattern, SearchMode mode) {
    // A new cache for each call, so that no case can draw on the results of an earlier one.
    SearchCache cache;
    SearchResults results;
    EXPECT_EQ(searchTable(table, cache, pattern, mode, results), SearchStatus::Completed);
    FoundRecords found;
    found.more = results.more;
    for (const std::uint32_t position : results.positions) {
        const auto record = table.store.recordAt(position);
        // Rows keep number and text instead of the position, which belongs to the built store.
        found.rows.push_back({record->number, std::string(record->text)});
    }
    return found;
}

std::optional<FoundRecords> baseListing(const test::Bytes& image, std::string_view pattern,
                                        SearchMode mode) {
    LoadOptions options;
    options.onlyTable = TableKind::Residential;
    options.leaveBaseUnbuilt = true;
    LoadResult loaded = loadDirectoryFromBytes(image, kPath, options);
    // Expected of damaged bases too: with the base left unbuilt, loading succeeds and the damage
    // shows only in the search.
    EXPECT_TRUE(loaded.usable());
    return searchBaseText(loaded.unbuiltBase, loaded.directory->residential.changes, pattern, mode);
}

// Universal and detailed patterns of every plan: a needle, every record, no record at all; more
// matches than a listing holds, changes among them.
TEST(BaseTextSearchTest, ListsWhatTheStoreSearchLists) {
    const test::Bytes image = townImage();
    const LoadResult whole = loadDirectoryFromBytes(image, kPath);
    ASSERT_TRUE(whole.usable());
    const Table& table = whole.directory->residential;
    DetailTexts street{};
    // Index 2 is the third text of person(), so this finds records such as 3, 10 and 17.
    street[2] = "Street 3";
    struct Case {
        const char* name;
        std::string pattern;
        SearchMode mode;
    };
    // "petrov" occurs only in the change to record 1200, so it is found only if the changes are
    // searched as well.
    const std::vector<Case> cases = {
        {"RareWord", buildUniversalPattern(utf8ToCp1251("щукин")), SearchMode::Universal},
        {"CommonWord", buildUniversalPattern("ivanov"), SearchMode::Universal},
        {"ChangedOnly", buildUniversalPattern("petrov"), SearchMode::Universal},
        {"AbsentWord", buildUniversalPattern(utf8ToCp1251("ъъйщ")), SearchMode::Universal},
        {"EveryRecord", buildUniversalPattern(""), SearchMode::Universal},
        {"Detailed", buildDetailedPattern(TableKind::Residential, street, table.fields, 6).pattern,
         SearchMode::Detailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FoundRecords expected = storeListing(table, c.pattern, c.mode);
        const std::optional<FoundRecords> found = baseListing(image, c.pattern, c.mode);
        // Ends the test here if there is no listing, since the lines below dereference it.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->rows, expected.rows);
        EXPECT_EQ(found->more, expected.more);
    }
}

// Damage that building the store finds, the search finds too; the longest record is no damage.
TEST(BaseTextSearchTest, FindsDamageAsBuildingTheStoreDoes) {
    // With its separator this record takes 65529 bytes and is still accepted; "RecordTooLong" puts
    // one more z in front and must be refused.
    const std::string longest = std::string(65528, 'z') + "\x1F";
    const struct {
        const char* name;
        std::string base;
        bool sound;
    } cases[] = {
        {"LongestRecord", "a\x1F" + longest, true},
        {"RecordTooLong", "z" + longest, false},
        {"NoSeparatorAtTheEnd", "a\x1Fx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::DirectoryFileParts parts;
        parts.residentialBase = c.base;
        const auto found = baseListing(test::buildDirectoryFile(parts).bytes,
                                       buildUniversalPattern("z"), SearchMode::Universal);
        EXPECT_EQ(found.has_value(), c.sound);
        // The same file is loaded with its store built, so that both ways must agree on whether it
        // is sound.
        EXPECT_EQ(loadDirectoryFromBytes(test::buildDirectoryFile(parts).bytes, kPath).usable(),
                  c.sound);
    }
}

}  // namespace
}  // namespace qd
