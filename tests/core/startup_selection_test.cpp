/*
 * Checks how startup settles on a directory file. Listing a folder gives the usable file names,
 * and a path from the command line becomes a directory name with its entry text. selectAtStartup
 * then combines the listed names, the arguments and the remembered name into sorted entries, a
 * selected index and a directory name. The first two are tested against a temporary folder, the
 * selection with plain lists and a made-up working folder.
 */
#include "selection/startup_selection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/test_files.h"

namespace qd {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32  // FIFOs, links and a name with '*' are POSIX's
TEST(StartupSelectionTest, ListingTakesRegularFilesEndingInQdAndNamesTheOthers) {
    test::TempDir temp;
    for (const char* name :
         {"Town.qd", "Мурманск.qd", ".hidden.qd", "upper.QD", "notes.qd.txt", "st*r.qd"}) {
        // The files are empty: a name is listed for its ending and file type, not for its content.
        temp.write(name, {});
    }
    fs::create_directory(temp.path() / "folder.qd");
    fs::create_directory(temp.path() / "plain");
    // Links are judged by their target. link.qd leads to a regular file and is listed, device.qd
    // leads to a device and goes to the others. A link without a target is still listed as a file.
    fs::create_symlink("Town.qd", temp.path() / "link.qd");
    fs::create_symlink("missing", temp.path() / "dangling.qd");
    fs::create_symlink("/dev/null", temp.path() / "device.qd");
    ASSERT_EQ(mkfifo((temp.path() / "pipe.qd").c_str(), 0600), 0);

    std::vector<std::string> others;
    std::vector<std::string> names = listDirectoryFiles(temp.path(), &others);
    // A folder is read in no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::sort(others.begin(), others.end());
    const std::vector<std::string> expected = {".hidden.qd", "Town.qd", "dangling.qd", "link.qd",
                                               "Мурманск.qd"};
    EXPECT_EQ(names, expected);
    // Only names that end in .qd are reported here: the folder "plain" and upper.QD appear in
    // neither list, nor does st*r.qd with its '*'.
    EXPECT_EQ(others, (std::vector<std::string>{"device.qd", "folder.qd", "pipe.qd"}));
    EXPECT_EQ(listDirectoryFiles(temp.path()).size(), expected.size());
    // A folder that doesn't exist gives an empty list, not an exception.
    EXPECT_TRUE(listDirectoryFiles(temp.path() / "missing").empty());
}
#endif

TEST(StartupSelectionTest, PathFromCommandLineOrDrop) {
    test::TempDir temp;
    const std::string work = temp.path().string();
    const std::vector<std::pair<std::string, std::optional<DirectoryChoice>>> cases = {
        {"Town.qd", DirectoryChoice{"Town", " Town"}},
        {work + "/Town.qd", DirectoryChoice{"Town", " Town"}},
        {'"' + work + "/Town.qd\"", DirectoryChoice{"Town", " Town"}},
        {"/lists/Town.qd", DirectoryChoice{"/lists/Town", " Town */lists"}},
        {"\"/lists/Town.qd\"", DirectoryChoice{"/lists/Town", " Town */lists"}},
        {"\"/lists/Town.qd", DirectoryChoice{"/lists/Town", " Town */lists"}},
        {"/Town.qd", DirectoryChoice{"/Town", " Town */"}},
        {"/a*b/Town.qd", DirectoryChoice{"/a*b/Town", " Town */a*b"}},
        {"/lists/Town.QD", std::nullopt},
        {"/lists/Town.qdx", std::nullopt},
        {"/lists/Town.txt", std::nullopt},
        {"/lists/st*r.qd", std::nullopt},
        {"\"/lists/Town.qd\" ", std::nullopt},
        {"\"\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        const std::optional<DirectoryChoice> choice = directoryFileFromPath(path, temp.path());
        // This has to be an ASSERT: the lines below read through expected, which is empty for a
        // refused path.
        ASSERT_EQ(choice.has_value(), expected.has_value()) << path;
        if (choice) {
            EXPECT_EQ(choice->directoryName, expected->directoryName) << path;
            EXPECT_EQ(choice->entry, expected->entry) << path;
        }
    }
}

const fs::path kWork = "/srv/work";
const std::vector<std::string> kTowns = {"Тверь.qd", "Архангельск.qd", "мурманск.qd"};
// Sorted without regard to case: in byte order the small м would come after Т. Each entry starts
// with a blank.
const std::vector<std::string> kTownEntries = {" Архангельск", " мурманск", " Тверь"};

struct SelectionCase {
    const char* what;
    std::vector<std::string> listed;
    std::vector<std::string> arguments;
    // The remembered name has no .qd ending; it is empty on a first start.
    std::string lastBase;
    std::vector<std::string> entries;
    std::string selected;  // empty: nothing selected
    std::string directoryName;
};

TEST(StartupSelectionTest, Selection) {
    // A single usable argument wins over the remembered name; two arguments, or one that is no
    // directory file, are ignored. An argument that isn't listed is added behind the sorted
    // entries. Arguments are compared with exact case, so TOWN.qd stands beside Town.qd, while the
    // remembered "тверь" finds "Тверь". A remembered name that isn't listed falls back to the
    // first entry.
    const std::vector<SelectionCase> cases = {
        {"first start", kTowns, {}, "", kTownEntries, " Архангельск", "Архангельск"},
        {"remembered", kTowns, {}, "Тверь", kTownEntries, " Тверь", "Тверь"},
        {"remembered, other case", kTowns, {}, "тверь", kTownEntries, " Тверь", "Тверь"},
        {"remembered file gone", kTowns, {}, "Омск", kTownEntries, " Архангельск", "Архангельск"},
        {"remembered with folder",
         kTowns,
         {},
         "/lists/Тверь",
         kTownEntries,
         " Архангельск",
         "Архангельск"},
        {"argument in the working folder by full path",
         kTowns,
         {"\"/srv/work/Тверь.qd\""},
         "Архангельск",
         kTownEntries,
         " Тверь",
         "Тверь"},
        {"argument elsewhere",
         kTowns,
         {"/lists/Town.qd"},
         "Тверь",
         {" Архангельск", " мурманск", " Тверь", " Town */lists"},
         " Town */lists",
         "/lists/Town"},
        {"argument differs in case from a listed file",
         {"Town.qd"},
         {"/srv/work/TOWN.qd"},
         "Town",
         {" Town", " TOWN"},
         " TOWN",
         "TOWN"},
        {"two arguments",
         kTowns,
         {"/lists/Town.qd", "/lists/Town.qd"},
         "Тверь",
         kTownEntries,
         " Тверь",
         "Тверь"},
        {"argument not a directory file",
         kTowns,
         {"/lists/Town.txt"},
         "Тверь",
         kTownEntries,
         " Тверь",
         "Тверь"},
        {"empty folder", {}, {}, "Тверь", {}, "", ""},
        {"empty folder, argument elsewhere",
         {},
         {"/lists/Town.qd"},
         "",
         {" Town */lists"},
         " Town */lists",
         "/lists/Town"},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StartupSelection result = selectAtStartup({c.listed, c.arguments, c.lastBase, kWork});
        EXPECT_EQ(result.entries, c.entries);
        if (c.selected.empty()) {
            EXPECT_EQ(result.selected, std::nullopt);
        } else {
            ASSERT_TRUE(result.selected.has_value());
            // The index is checked through the entry it points to, so an index that is off by one
            // shows up as the wrong name.
            EXPECT_EQ(result.entries[*result.selected], c.selected);
        }
        EXPECT_EQ(result.directoryName, c.directoryName);
    }
}

// A chooser with an order of its own gets its own first entry.
TEST(StartupSelectionTest, FirstEntryFollowsTheGivenOrder) {
    // Small Cyrillic letters have higher byte values than capitals, so "мурманск" comes first
    // here, although it is second in the default order.
    const auto byBytesDescending = [](const std::string& a, const std::string& b) { return b < a; };
    const StartupSelection result = selectAtStartup({kTowns, {}, "", kWork}, byBytesDescending);
    ASSERT_TRUE(result.selected.has_value());
    EXPECT_EQ(*result.selected, 0U);
    EXPECT_EQ(result.entries.front(), " мурманск");
    EXPECT_EQ(result.directoryName, "мурманск");
}

}  // namespace
}  // namespace qd
