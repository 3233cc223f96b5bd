/*
 * Checks how a new directory file comes into being, from the column layout through the header to
 * the bytes on disk. The layout tests compare computeTableLayout with tables of numbers, and the
 * header tests then use that function as their reference. The template tests fix the offsets and
 * packed records that the file tests rely on when they compare a written file with
 * directoryTemplate and buildNewHeader. The last group also makes single file operations fail, to
 * see what is left in the folder.
 */
#include "store/directory_creation.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/failing_files.h"
#include "core/failure_printer.h"
#include "core/test_files.h"
#include "store/byte_order.h"
#include "store/cp1251.h"
#include "store/file_io.h"
#include "store/format.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// One set of present fields with the layout it must give. Bit f of `present` stands for field f,
// and `moved` is keyed by the same index. `widths` has one number for each present field, so its
// size is also the expected column count.
struct LayoutCase {
    const char* name;
    TableKind table;
    unsigned present;
    std::map<std::size_t, FieldLayout> moved;  // entries that differ from the default
    std::vector<std::int32_t> widths;
};

// Present fields keep their default entry unless `moved` says otherwise; absent ones stay zero.
std::array<FieldLayout, kMaxFields> expectedEntries(const LayoutCase& c) {
    // The braces zero the whole array, which is what absent fields are compared with.
    std::array<FieldLayout, kMaxFields> entries{};
    const auto fields = fieldDescriptors(c.table);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if ((c.present >> f & 1U) != 0) {
            const DefaultLayout& d = fields[f].layout;
            entries[f] = {d.labelLeft, d.editLeft, d.editWidth};
        }
    }
    for (const auto& [field, entry] : c.moved) {
        entries[field] = entry;
    }
    return entries;
}

// Compares the three positions one by one, for both the computed layout and the entries read back
// from a header.
bool sameEntry(const FieldLayout& a, const FieldLayout& b) {
    return a.labelLeft == b.labelLeft && a.editLeft == b.editLeft && a.editWidth == b.editWidth;
}

// Leaving fields out does not narrow the table: the widths in each row add up to between 574 and
// 577. With number and organisation only, 134 + 441 = 575, close to the 577 of all seven
// residential columns.
TEST(ComputeTableLayout, AbsentFieldsFreeTheirSpace) {
    constexpr auto R = TableKind::Residential;
    constexpr auto O = TableKind::Organisation;
    const std::vector<LayoutCase> cases = {
        {"residential, all fields", R, 0x7F, {}, {44, 222, 142, 41, 39, 39, 50}},
        {"organisation, all fields", O, 0xFF, {}, {50, 166, 123, 102, 28, 28, 28, 50}},
        {"residential without street", R, 0x7B, {{1, {80, 110, 150}}}, {58, 295, 54, 51, 51, 66}},
        {"residential without house, building, flat",
         R,
         0x47,
         {{1, {80, 110, 188}}, {2, {308, 324, 129}}},
         {55, 279, 178, 62}},
        {"residential without building",
         R,
         0x6F,
         {{1, {80, 110, 106}}, {2, {226, 242, 88}}, {3, {341, 365, 32}}},
         {47, 238, 152, 44, 41, 53}},
        {"organisation without building and office", O, 0x9F, {}, {56, 183, 136, 113, 31, 56}},
        {"organisation, number and organisation only", O, 0x03, {{1, {80, 107, 409}}}, {134, 441}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TableLayout layout = computeTableLayout(c.table, c.present);
        const auto expected = expectedEntries(c);
        for (std::size_t f = 0; f < kMaxFields; ++f) {
            SCOPED_TRACE(f);
            EXPECT_TRUE(sameEntry(layout.fields[f], expected[f]))
                << layout.fields[f].labelLeft << ", " << layout.fields[f].editLeft << ", "
                << layout.fields[f].editWidth;
        }
        EXPECT_EQ(layout.columnCount, static_cast<int>(c.widths.size()));
        std::vector<std::int32_t> widths(layout.columnWidths.begin(), layout.columnWidths.end());
        std::vector<std::int32_t> expectedWidths = c.widths;
        // Filling up with zeros makes the comparison cover the unused slots too, so a stale width
        // behind the last column fails the test.
        expectedWidths.resize(kMaxFields, 0);
        EXPECT_EQ(widths, expectedWidths);
    }
}

// The caption and the description are longer than their fields on purpose: 60 characters are cut
// to 50, and 300 to 250.
TEST(BuildNewHeader, WritesTheDialogValuesIntoAZeroedHeader) {
    NewDirectoryParams params;
    params.caption = std::string(60, 'c');
    params.digitsText = "5";
    params.description = std::string(300, 'd');
    params.residentialFields = 0x7B;
    params.organisationFields = 0x9F;
    const DirectoryHeader header = buildNewHeader(params);

    EXPECT_EQ(header.formatLetter(), 'A');
    EXPECT_EQ(header.checkLetter(), 'A');
    EXPECT_EQ(header.title(), utf8ToCp1251("Телефонный справочник"));
    EXPECT_EQ(header.caption(), std::string(50, 'c'));
    EXPECT_EQ(header.description(), std::string(250, 'd'));
    EXPECT_EQ(header.restoreMark(), "");
    EXPECT_EQ(header.numberLength(), 5);
    EXPECT_EQ(header.storeReserve(), 10000);
    EXPECT_EQ(header.fieldSet(TableKind::Residential), 0x7B);
    EXPECT_EQ(header.fieldSet(TableKind::Organisation), 0x9F);
    for (TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        const TableLayout layout = computeTableLayout(table, header.fieldSet(table));
        EXPECT_EQ(header.storedColumnCount(table), layout.columnCount);
        for (std::size_t f = 0; f < fieldCount(table); ++f) {
            EXPECT_TRUE(sameEntry(header.fieldLayout(table, f), layout.fields[f]));
        }
        // columnWidth counts columns from 1 and the layout array from 0, hence the `column - 1`.
        // All eight are read, including those past the last used column.
        for (int column = 1; column <= 8; ++column) {
            EXPECT_EQ(header.columnWidth(table, column), layout.columnWidths[column - 1]);
        }
    }
    const auto& image = header.image();
    // Raw offsets are read here because a stray write into these bytes need not show through the
    // getters above.
    for (std::size_t offset : {83, 103, 284, 285, 286, 287, 735}) {
        EXPECT_EQ(image[offset], 0) << offset;
    }
    for (std::size_t offset = 634; offset < 734; ++offset) {
        EXPECT_EQ(image[offset], 0) << offset;
    }
}

// Bits 0 and 1 are set in both tables even when the caller passes 0, so a table has at least two
// columns.
TEST(BuildNewHeader, NumberAndOrganisationCannotBeLeftOut) {
    NewDirectoryParams params;
    params.residentialFields = 0;
    params.organisationFields = 0;
    const DirectoryHeader header = buildNewHeader(params);
    EXPECT_EQ(header.fieldSet(TableKind::Residential), 0x03);
    EXPECT_EQ(header.fieldSet(TableKind::Organisation), 0x03);
    EXPECT_EQ(header.storedColumnCount(TableKind::Organisation), 2);
}

// The text must be a number as a whole: "5x" is not read as 5. A value too large for 32 bits falls
// back to 4 as well, while "12" is taken as it stands.
TEST(BuildNewHeader, DigitsTextThatIsNotANumberCountsAsFour) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"6", 6}, {"7", 7}, {"", 4}, {"abc", 4}, {"5x", 4}, {"12", 12}, {"99999999999", 4}};
    for (const auto& [text, digits] : cases) {
        NewDirectoryParams params;
        params.digitsText = text;
        EXPECT_EQ(buildNewHeader(params).numberLength(), digits) << text;
    }
}

// Only the ends are trimmed, so the blank inside "New Town" stays. Input that is empty after
// trimming gets the fallback name, just like empty input.
TEST(DirectoryNameFromInput, TrimsBlanksAndControlsOrFallsBack) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Town", "Town"},
        {"  New Town \t", "New Town"},
        {"\x01Town\x1F\r\n", "Town"},
        {"", "User_Base"},
        {" \t\r\n", "User_Base"},
        {utf8ToCp1251(" Город "), utf8ToCp1251("Город")},
    };
    for (const auto& [typed, name] : cases) {
        EXPECT_EQ(directoryNameFromInput(typed), name) << typed;
    }
}

// Unpacks a zlib stream whose plain size is expected to be `plainSize`. The buffer has one byte
// more, so a record that is one byte too long shows up in the returned text. `length` goes in as
// the room available and comes back as the bytes written. The check is an EXPECT because
// googletest's ASSERT macros cannot be used in a function that returns a value.
std::string inflate(std::span<const std::uint8_t> stream, std::size_t plainSize) {
    std::string plain(plainSize + 1, '\0');
    uLongf length = plain.size();
    const int result =
        uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, stream.data(), stream.size());
    EXPECT_EQ(result, Z_OK);
    plain.resize(length);
    return plain;
}

// The sizes must agree with the offsets: each record has its plain size, its packed size and then
// the stream. The first stream starts at 752 and has 19 bytes, so the next sizes begin at 771; the
// last starts at 814 and ends at 831, the end of the file.
TEST(DirectoryTemplate, HoldsOneDeletedRecordPerTable) {
    const auto bytes = directoryTemplate();
    ASSERT_EQ(bytes.size(), 831U);
    const auto at = [&](std::size_t offset) { return readLe32(bytes.data() + offset); };
    EXPECT_EQ(at(0), 806U);
    EXPECT_EQ(at(744), 13U);
    EXPECT_EQ(at(748), 19U);
    EXPECT_EQ(at(771), 13U);
    EXPECT_EQ(at(775), 19U);
    EXPECT_EQ(at(798), 66U);
    EXPECT_EQ(at(810), 17U);
    EXPECT_EQ(at(802), at(740));
    EXPECT_EQ(at(806), at(740));

    // Five zeros, seven control bytes and the closing \x1F make the 13 bytes stored as the plain
    // size.
    const std::string record = "00000\x02\x03\x04\x05\x06\x07\x08\x1F";
    EXPECT_EQ(inflate(bytes.subspan(752, 19), 13), record);
    EXPECT_EQ(inflate(bytes.subspan(779, 19), 13), record);
    // The literal is split after \x1E because a hex escape takes in all hex digits that follow,
    // and the zeros would become part of it. The two pieces have 9 and 8 bytes, 17 together.
    EXPECT_EQ(inflate(bytes.subspan(814, 17), 17),
              "0000001\x1F\x1E"
              "0000001\x1F");

    // The header lies behind the first four bytes in scrambled form, so it has to go through
    // fromScrambled before its fields can be read.
    DirectoryHeader::Image scrambled;
    std::copy_n(bytes.begin() + 4, scrambled.size(), scrambled.begin());
    const DirectoryHeader header = DirectoryHeader::fromScrambled(scrambled);
    EXPECT_EQ(header.formatLetter(), 'A');
    EXPECT_TRUE(header.isIntact());
}

// Gives each test its own folder, since googletest builds a new fixture object for every test, and
// lists what the writer left there.
class CreateDirectoryFile : public ::testing::Test {
protected:
    // Without the writer's lock file, which stays.
    std::vector<fs::path> folderContents() const {
        // The iterator promises no order. That does no harm while the tests expect one file at
        // most; a test with more would have to sort.
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(m_folder.path())) {
            if (entry.path().extension() != ".lock") {
                names.push_back(entry.path());
            }
        }
        return names;
    }

    test::TempDir m_folder;
};

// The file is compared in three parts: bytes 0 to 3 and everything from 740 on come from the
// template, and the 736 bytes between them are the new scrambled header.
TEST_F(CreateDirectoryFile, WritesTheTemplateWithTheNewHeader) {
    NewDirectoryParams params;
    params.caption = utf8ToCp1251("Справочник Города");
    params.digitsText = "7";
    const fs::path file = m_folder.path() / "Town.qd";
    ASSERT_TRUE(createDirectoryFile(file, params));

    const auto written = test::readWholeFile(file);
    const auto image = directoryTemplate();
    ASSERT_EQ(written.size(), image.size());
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 4, written.begin()));
    EXPECT_TRUE(std::equal(image.begin() + 740, image.end(), written.begin() + 740));
    const auto header = buildNewHeader(params).scrambled();
    EXPECT_TRUE(std::equal(header.begin(), header.end(), written.begin() + 4));
    EXPECT_EQ(folderContents(), std::vector<fs::path>{file});
}

// The old file is longer than the new one, so a writer that did not cut off the old tail would
// leave 2000 bytes instead of 831.
TEST_F(CreateDirectoryFile, ReplacesAnExistingFile) {
    const fs::path file = m_folder.write("Town.qd", test::Bytes(2000, 'o'));
    ASSERT_TRUE(createDirectoryFile(file, {}));
    EXPECT_EQ(fs::file_size(file), 831U);
    EXPECT_EQ(folderContents(), std::vector<fs::path>{file});
}

TEST_F(CreateDirectoryFile, FailureAtAnyStepLeavesTheExistingFileAndNoOther) {
    const std::string previous = "previous contents";
    const fs::path file = m_folder.write("Town.qd", test::Bytes(previous.begin(), previous.end()));
    int failures = 0;
    // Each round lets a later file operation fail. The loop has no fixed end: it stops at the
    // first round in which no failure was triggered, which means that `step` has gone past the
    // last operation.
    for (int step = 1;; ++step) {
        SCOPED_TRACE(step);
        test::FailingFiles files(step);
        const Status status = createDirectoryFile(file, {}, files);
        if (!files.failed()) {
            ASSERT_TRUE(status) << status.reason();
            break;
        }
        if (status) {  // only the folder sync after the move failed: the move stands
            continue;
        }
        ++failures;
        EXPECT_NE(status.reason().kind, FailureKind::None);
        const auto kept = test::readWholeFile(file);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), previous);
        EXPECT_EQ(folderContents(), std::vector<fs::path>{file});
        // Ends the test if failures go on without end, for example when a writer retries or the
        // failing step is never passed.
        ASSERT_LT(step, 20);
    }
    EXPECT_EQ(failures, 5);  // create, write, flush, close, move (then the folder sync)
    EXPECT_EQ(fs::file_size(file), 831U);
}

// The writer does not create the missing folder: nothing at all may appear in its parent.
TEST_F(CreateDirectoryFile, MissingFolderFails) {
    EXPECT_FALSE(createDirectoryFile(m_folder.path() / "absent" / "Town.qd", {}));
    EXPECT_TRUE(folderContents().empty());
}

}  // namespace
}  // namespace qd
