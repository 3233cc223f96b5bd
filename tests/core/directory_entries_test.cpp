/*
 * Checks the conversion between directory file names and the entries shown in a list, and the
 * folding, sorting and lookup of those entries. An entry is a blank and the name, followed by " *"
 * and the folder if there is one. Names and entries are UTF-8 here, and the two conversions must
 * undo each other, except that ".qd" is lost.
 */
#include "selection/directory_entries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/test_files.h"
#include "selection/entry_list.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(DirectoryEntriesTest, FileNameToEntry) {
    const std::vector<TextCase> cases = {
        {"Town", " Town"},
        {"Town.qd", " Town"},
        {"/lists/Town.qd", " Town */lists"},
        {"/lists/Town", " Town */lists"},
        {"/Town.qd", " Town */"},
        {"sub/Town.qd", " Town *sub"},
        {"", " "},
        {"/a b/Old Town.qd", " Old Town */a b"},
        {"Мурманск.qd", " Мурманск"},
        {"a.qd.b.qd", " a.b.qd"},  // only the first ".qd" goes
        {"a.qd.b", " a.b"},
        {"/lists.qd/Town", " Town */lists.qd"},  // the folder keeps its ".qd"
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(FileNameToEntry(c.input), c.expected) << c.input;
    }
}

TEST(DirectoryEntriesTest, EntryToDirectoryName) {
    const std::vector<TextCase> cases = {
        {" Town", "Town"},
        {"  Town \t\x01", "Town"},
        {" Town */lists", "/lists/Town"},
        {" Town */", "/Town"},
        {" ", ""},
        {"", ""},
        {" Town */a*b", "/a*b/Town"},  // the first '*' is the folder mark
        {" */x", "/x/"},               // no room for a name before the mark
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(EntryToDirectoryName(c.input), c.expected) << '"' << c.input << '"';
    }
}

// The chooser keeps entries, the settings keep directory names: each must lead back to the other.
TEST(DirectoryEntriesTest, DirectoryNamesSurviveTheirEntries) {
    // These names contain no ".qd" of their own, as it would be removed on the way and the name
    // would not come back.
    for (const std::string name :
         {"Town", "/lists/Town", "/Town", "/a b/Old Town", "/a*b/Town", "Мурманск", "/дом/Тверь"}) {
        EXPECT_EQ(EntryToDirectoryName(FileNameToEntry(name)), name);
        EXPECT_EQ(EntryToDirectoryName(FileNameToEntry(name + ".qd")), name);
    }
}

// Folders are compared by where they lead, not by their spelling: "." and ".." are resolved, even
// behind a folder that does not exist. A bare file name counts as inside, a subfolder or the
// parent does not.
TEST(DirectoryEntriesTest, FolderOfAPathComparedWithTheWorkingFolder) {
    test::TempDir temp;
    const fs::path work = temp.path() / "work";
    fs::create_directories(work / "sub");
    fs::create_directories(temp.path() / "other");
    const std::string w = work.string();
    const std::string t = temp.path().string();

    std::vector<std::pair<std::string, bool>> cases = {
        {"Town.qd", true},
        {w + "/Town.qd", true},
        {w + "/./Town.qd", true},
        {w + "/sub/../Town.qd", true},
        {w + "/missing/../Town.qd", true},
        {"sub/Town.qd", false},
        {w + "/sub/Town.qd", false},
        {t + "/other/Town.qd", false},
        {t + "/Town.qd", false},
        {"/Town.qd", false},
    };
#ifndef _WIN32  // a link to a folder needs a privilege on Windows
    fs::create_directory_symlink(work, temp.path() / "link");
    cases.emplace_back(t + "/link/Town.qd", true);
    // The working folder itself may end in a slash without changing the answer.
    EXPECT_TRUE(isInWorkingFolder(t + "/link/Town.qd", w + "/"));
#endif
    for (const auto& [path, inside] : cases) {
        EXPECT_EQ(isInWorkingFolder(path, work), inside) << path;
    }
}

// The sign × stands among the Latin capitals in Unicode but is no letter, so lowering that whole
// range by a fixed distance would wrongly turn it into ÷.
TEST(EntryListTest, FoldCaseLowersLatinAndCyrillicCapitalsOnly) {
    const std::vector<TextCase> cases = {
        {"ABC xyz", "abc xyz"}, {"МУРМАНСК", "мурманск"}, {"ЁЖ ЩУКИНО", "ёж щукино"},
        {"Ї Ђ", "ї ђ"},         {"ÀÉ×Þ", "àé×þ"},         {"12 - _ «»", "12 - _ «»"},
        {"\xD0", "\xD0"},  // a cut sequence stays as it is
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(foldCase(c.input), c.expected) << c.input;
    }
}

// Cyrillic comes before Latin, and ё sorts with е: " ёжи" stands before " Елец" because ж precedes
// л. Entries that differ only in case or in ё still need a fixed order, with " москва" before "
// Москва" and " ежи" before " ёжи", because std::sort does not keep equal elements in place.
TEST(EntryListTest, RussianOrderIgnoringCase) {
    std::vector<std::string> entries = {" Ярославль", " ёлкино", " Елец",   " Жуков",
                                        " абакан",    " Москва", " москва", " Zeta",
                                        " alpha",     " ёжи",    " ежи"};
    std::sort(entries.begin(), entries.end(), entryLess);
    const std::vector<std::string> expected = {" абакан",    " ежи",   " ёжи",    " Елец",
                                               " ёлкино",    " Жуков", " москва", " Москва",
                                               " Ярославль", " alpha", " Zeta"};
    EXPECT_EQ(entries, expected);
}

// " TOWN" finds index 1 although index 0 matches when case is ignored, so the exact search must
// cover the whole list first. Without an exact match the first entry wins, and a mere beginning
// such as " Tow" finds nothing.
TEST(EntryListTest, LookupPrefersTheExactTextThenIgnoresCase) {
    const std::vector<std::string> entries = {" Town", " TOWN", " Мурманск", " Town */lists"};
    EXPECT_EQ(findEntry(entries, " TOWN"), 1U);
    EXPECT_EQ(findEntry(entries, " town"), 0U);
    EXPECT_EQ(findEntry(entries, " МУРМАНСК"), 2U);
    EXPECT_EQ(findEntry(entries, " town */LISTS"), 3U);
    EXPECT_EQ(findEntry(entries, " Tow"), std::nullopt);
    EXPECT_EQ(findEntry({}, " "), std::nullopt);
}

}  // namespace
}  // namespace qd
