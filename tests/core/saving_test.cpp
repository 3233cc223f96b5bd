/*
 * Exercises the three operations that rewrite a directory file: saving the change lists, cutting
 * the file back to its base data and storing column widths. A test builds a file from parts in a
 * temporary directory, keeps the built image for comparison, runs a rewrite and then checks the
 * raw bytes, the reloaded directory or both. Failure tests hand the rewrite a file system that
 * fails at a chosen operation, which leaves the file, and for saves the journal beside it, in a
 * half-finished state. Loading or saving again is then expected to finish the journal or discard
 * it.
 */
#include "store/saving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/failing_files.h"
#include "core/failure_printer.h"
#include "core/test_files.h"
#include "store/change_text.h"
#include "store/file_io.h"
#include "store/journal.h"
#include "store/loader.h"
#include "store/packing.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using Entries = ChangeList::Entries;

// The same stamp goes into the built file and into the directory saved over it, so the round trip
// can expect it in the change block.
constexpr std::uint32_t kStamp = 0x0BADF00D;

// The base holds three residential and two organisation records. A change to residential number 2
// therefore alters an existing record, while organisation number 3 is a new one.
test::DirectoryFileParts sampleParts() {
    test::DirectoryFileParts parts;
    parts.versionStamp = kStamp;
    parts.residentialBase = test::baseText({test::recordText({"1001", "Anna", "Lenina"}),
                                            test::recordText({"1002", "Boris", "Mira"}),
                                            test::recordText({"1003", "Vera", "Sadovaya"})});
    parts.organisationBase = test::baseText(
        {test::recordText({"2001", "Bakery"}), test::recordText({"2002", "Post office"})});
    return parts;
}

// Reads through a raw pointer, so four bytes from `offset` on must lie inside `bytes`.
std::uint32_t le32At(const Bytes& bytes, std::size_t offset) {
    return readLe32(bytes.data() + offset);
}

// A change block begins with the stamp at byte 0 and the size hint at byte 4, both 32-bit
// little-endian; the packed text follows from byte 8.
struct ChangeBlock {
    std::uint32_t stamp = 0;
    std::uint32_t sizeHint = 0;
    std::string text;
};

// Decodes the change block that starts at `offset`; the stream must run to the end of the file.
ChangeBlock decodeChangeBlock(Bytes bytes, std::size_t offset) {
    ChangeBlock block;
    block.stamp = le32At(bytes, offset);
    block.sizeHint = le32At(bytes, offset + 4);
    // Unpacking works on a span of mutable bytes, which is why the function takes its own copy of
    // the file.
    std::span<std::uint8_t> region(bytes.data() + offset + 8, bytes.size() - offset - 8);
    EXPECT_TRUE(unpackChangeText(region, block.sizeHint, block.text, format::kMaxChangeText));
    // Packing the decoded text again gives the length the stream should have. A longer region
    // would mean that bytes of an earlier, longer block are still in the file.
    EXPECT_EQ(packChangeText(block.text).size(), region.size()) << "bytes after the stream";
    return block;
}

class SavingTest : public ::testing::Test {
protected:
    // Has to run before the other helpers, which read m_file and the change-block offset in
    // m_original. Calling it again overwrites the same file, and the loops use that to start each
    // round from a known state.
    void writeFile(const test::DirectoryFileParts& parts) {
        m_original = test::buildDirectoryFile(parts);
        m_file = m_dir.write("town.qd", m_original.bytes);
    }

    Bytes fileBytes() const { return test::readWholeFile(m_file); }
    // Header and base data: everything in front of the change block.
    Bytes originalBase() const {
        return Bytes(
            m_original.bytes.begin(),
            m_original.bytes.begin() + static_cast<std::ptrdiff_t>(m_original.changeBlockOffset));
    }
    // The minimum keeps resize from padding a file that was cut too short with zeros; such a file
    // gives a shorter vector and fails the comparison with originalBase().
    Bytes currentBase() const {
        Bytes bytes = fileBytes();
        bytes.resize(std::min(bytes.size(), m_original.changeBlockOffset));
        return bytes;
    }

    test::TempDir m_dir;
    fs::path m_file;
    test::DirectoryFileImage m_original;
};

// Fills in just the stamp and the two change lists. The base stores stay as constructed, so the
// base data that the tests find after a save is what the file already held.
Directory directoryWithChanges(const Entries& residential, const Entries& organisation) {
    Directory directory;
    directory.versionStamp = kStamp;
    for (const auto& [number, text] : residential) {
        directory.residential.changes.record(number, text);
    }
    for (const auto& [number, text] : organisation) {
        directory.organisation.changes.record(number, text);
    }
    return directory;
}

// Saves a directory made for the test; `files` may fail an operation.
WriteResult save(const fs::path& file, Directory directory, FileSystem& files = systemFiles()) {
    return saveChanges(file, directory, files);
}

struct SaveCase {
    const char* name;
    Entries residential;
    Entries organisation;
    std::string changeText;
};

// Takes the parameter through WithParamInterface because SavingTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class SaveRoundTrip : public SavingTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveRoundTrip, WritesTheChangeBlockAndLoadsBack) {
    const SaveCase& c = GetParam();
    writeFile(sampleParts());
    Directory directory = directoryWithChanges(c.residential, c.organisation);

    ASSERT_TRUE(saveChanges(m_file, directory));

    const Bytes saved = fileBytes();
    EXPECT_EQ(currentBase(), originalBase());
    const ChangeBlock block = decodeChangeBlock(saved, m_original.changeBlockOffset);
    EXPECT_EQ(block.stamp, kStamp);
    EXPECT_EQ(block.text, c.changeText);
    // The hint is the length of the unpacked text: two empty lists give the single byte 0x1E and
    // so a hint of 1.
    EXPECT_EQ(block.sizeHint, c.changeText.size());

    const LoadResult loaded = loadDirectory(m_file);
    ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
    EXPECT_EQ(loaded.kind, MessageKind::None);
    EXPECT_EQ(loaded.directory->residential.changes.entries(), c.residential);
    EXPECT_EQ(loaded.directory->organisation.changes.entries(), c.organisation);
}

// The text lists the residential entries, then 0x1E, then the organisation entries. Each entry is
// its number in seven digits followed by its text, so residential 2 starts with "0000002". The
// literals are split after some escapes because a hex escape takes in every hex digit that
// follows: "\x02Boris" would swallow the B, whereas "\x02Library" can stay whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveRoundTrip,
    ::testing::Values(SaveCase{"EmptyListsGiveOneRecordSeparator", {}, {}, "\x1E"},
                      SaveCase{"ChangedDeletedAndAdded",
                               {{2,
                                 "\x01"
                                 "1002\x02"
                                 "Boris\x03Nevsky\x1F"},
                                {3, "\x1F"}},
                               {{3,
                                 "\x01"
                                 "2003\x02Library\x1F"}},
                               "0000002\x01"
                               "1002\x02"
                               "Boris\x03Nevsky\x1F"
                               "0000003\x1F\x1E"
                               "0000003\x01"
                               "2003\x02Library\x1F"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavingTest, SmallerSaveShortensTheFile) {
    writeFile(sampleParts());
    Entries many;
    for (std::uint32_t number = 1; number <= 300; ++number) {
        many[number] = test::recordText({std::to_string(number * 7919), "Somebody"});
    }
    ASSERT_TRUE(save(m_file, directoryWithChanges(many, many)));
    const std::size_t longer = fileBytes().size();

    const Entries few{{1, "\x1F"}};
    ASSERT_TRUE(save(m_file, directoryWithChanges(few, {})));

    // Offset, prefix and freshly packed text add up to the exact size, so equality shows that the
    // tail of the 600-entry block was cut off and not merely left behind the new one.
    const std::size_t expected = m_original.changeBlockOffset + format::kChangeBlockPrefix +
                                 packChangeText("0000001\x1F\x1E").size();
    EXPECT_EQ(fileBytes().size(), expected);
    EXPECT_LT(expected, longer);
    const LoadResult loaded = loadDirectory(m_file);
    ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
    EXPECT_EQ(loaded.directory->residential.changes.entries(), few);
    EXPECT_TRUE(loaded.directory->organisation.changes.empty());
}

TEST_F(SavingTest, RestoreCutsAtTheChangeBlockOffset) {
    // Both rounds must end with the same bytes, the header and base data up to the change-block
    // offset, whether or not there was a change to drop.
    for (const bool withChangeBlock : {true, false}) {
        SCOPED_TRACE(withChangeBlock);
        test::DirectoryFileParts parts = sampleParts();
        if (withChangeBlock) {
            parts.changeText = "0000001\x1F\x1E";
        }
        writeFile(parts);

        ASSERT_TRUE(restoreOptimisedState(m_file));

        EXPECT_EQ(fileBytes(), originalBase());
        const LoadResult loaded = loadDirectory(m_file);
        ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
        EXPECT_EQ(loaded.directory->changeCount(), 0U);
        // The dropped change concerned record 1; all three base records must still be there
        // without it.
        EXPECT_EQ(loaded.directory->residential.store.countRecords(), 3U);
    }
}

// Every width tells its table, slot and source. Residential column 3 is 103 here and 13 in
// threeColumnHeader(), and organisation column 3 is 203 here and 23 there.
const ColumnWidths kResidentialWidths{101, 102, 103, 104, 105, 106, 107, 108};
const ColumnWidths kOrganisationWidths{201, 202, 203, 204, 205, 206, 207, 208};

// A header with three residential fields and distinct widths in every slot.
DirectoryHeader threeColumnHeader() {
    DirectoryHeader header = test::sampleHeader();
    header.setFieldSet(TableKind::Residential, 0b111);
    header.setColumnCount(TableKind::Residential, 3);
    for (int column = 1; column <= 8; ++column) {
        header.setColumnWidth(TableKind::Residential, column, 10 + column);
        header.setColumnWidth(TableKind::Organisation, column, 20 + column);
    }
    return header;
}

// The header lies scrambled at a fixed offset, so it has to be decoded before it can be compared.
// The file must reach at least to the end of the header.
DirectoryHeader headerInFile(const Bytes& bytes) {
    DirectoryHeader::Image image{};
    std::copy_n(bytes.begin() + format::kHeaderFileOffset, image.size(), image.begin());
    return DirectoryHeader::fromScrambled(image);
}

TEST_F(SavingTest, WidthsFillTheColumnCountAndLeaveTheOtherSlots) {
    test::DirectoryFileParts parts = sampleParts();
    parts.header = threeColumnHeader();
    parts.changeText = "0000002\x1F\x1E";
    writeFile(parts);
    DirectoryHeader inMemory = parts.header;

    ASSERT_TRUE(storeColumnWidths(m_file, inMemory, kResidentialWidths, kOrganisationWidths));

    DirectoryHeader expected = parts.header;
    // Columns count from 1. The residential table has three, so slots 1 to 3 take 101 to 103 and
    // slots 4 to 8 keep 14 to 18; the organisation table takes all eight new widths.
    for (int column = 1; column <= 8; ++column) {
        if (column <= 3) {
            expected.setColumnWidth(TableKind::Residential, column, 100 + column);
        }
        expected.setColumnWidth(TableKind::Organisation, column, 200 + column);
    }
    const Bytes after = fileBytes();
    EXPECT_EQ(headerInFile(after), expected);
    EXPECT_EQ(inMemory, expected);
    // With the original header bytes copied back over the result, the whole file must equal the
    // original, which shows that nothing outside the header was written, the change block
    // included.
    Bytes outsideHeader = after;
    std::copy_n(m_original.bytes.begin() + format::kHeaderFileOffset, format::kHeaderSize,
                outsideHeader.begin() + format::kHeaderFileOffset);
    EXPECT_EQ(outsideHeader, m_original.bytes);
}

TEST_F(SavingTest, DamagedHeaderRefusesWidthsAndWritesNothing) {
    test::DirectoryFileParts parts = sampleParts();
    // The letter is changed in the header image before the file is built, so the header is what is
    // wrong and the layout around it still fits.
    DirectoryHeader::Image image = parts.header.image();
    image[format::header::kCheckLetter] = 'B';
    parts.header = DirectoryHeader(image);
    writeFile(parts);
    DirectoryHeader inMemory = test::sampleHeader();

    const WriteResult status =
        storeColumnWidths(m_file, inMemory, kResidentialWidths, kOrganisationWidths);

    EXPECT_FALSE(status);
    EXPECT_EQ(status.reason().kind, FailureKind::DamagedHeader);
    EXPECT_EQ(fileBytes(), m_original.bytes);
    // The header in memory must not take widths that the file refused, or the two would disagree.
    EXPECT_EQ(inMemory, test::sampleHeader());
}

using Rewrite = std::function<WriteResult(const fs::path&)>;

struct RewriteCase {
    const char* name;
    Rewrite run;
};

// Each entry builds its own arguments and needs nothing but a path, so the refusal tests can run
// all three rewrites in turn against a freshly written file.
std::vector<RewriteCase> rewrites() {
    return {
        {"Save",
         [](const fs::path& file) {
             return save(file, directoryWithChanges({{1, "\x1F"}}, {}));
         }},
        {"Restore", [](const fs::path& file) { return restoreOptimisedState(file); }},
        {"Widths",
         [](const fs::path& file) {
             DirectoryHeader header = test::sampleHeader();
             return storeColumnWidths(file, header, kResidentialWidths, kOrganisationWidths);
         }},
    };
}

// A file without write permission is this user's decision (or another's) and binds every
// rewrite, the administrator's too: refused with its name and reason, left exactly as it was.
TEST_F(SavingTest, ReadOnlyFileIsRefusedUntouched) {
    for (const RewriteCase& rewrite : rewrites()) {
        SCOPED_TRACE(rewrite.name);
        test::DirectoryFileParts parts = sampleParts();
        parts.changeText = "0000003\x1F\x1E";
        writeFile(parts);
        fs::permissions(m_file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        const WriteResult result = rewrite.run(m_file);

        EXPECT_EQ(result.outcome(), WriteOutcome::Failed);
        EXPECT_EQ(result.reason().kind, FailureKind::ReadOnlyFile);
        EXPECT_EQ(result.reason().path, m_file);
        EXPECT_EQ(fs::status(m_file).permissions(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        EXPECT_EQ(fileBytes(), m_original.bytes);
        // The next round writes the same file name again and needs the write permission back.
        fs::permissions(m_file, fs::perms::owner_write, fs::perm_options::add);
    }
}

// Stored offsets that do not fit the file: X out of range, or a base-data length that would put
// the header over the change-block offset field.
TEST_F(SavingTest, OffsetsThatDoNotFitTheFileAreRefusedUntouched) {
    // A damage overwrites the 32-bit little-endian value at `offset` in the built file. Read as
    // signed numbers, 0xFFFFFFFF is -1 and 0x80000000 is the lowest value, which gives the
    // negative cases.
    struct Damage {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
        bool headerOnly;  // only the widths read the base-data length
    };
    const std::size_t x = test::buildDirectoryFile(sampleParts()).changeBlockOffset;
    const std::vector<Damage> damages{
        {"OffsetZero", 0, 0, false},
        {"OffsetNegative", 0, 0xFFFFFFFF, false},
        {"OffsetInsideHeader", 0, 100, false},
        {"OffsetBeyondTheFile", 0, static_cast<std::uint32_t>(x + 1), false},
        {"BaseLengthTooLarge", x - 8, static_cast<std::uint32_t>(x - 739), true},
        {"BaseLengthNegative", x - 8, 0x80000000, true},
    };
    for (const Damage& damage : damages) {
        for (const RewriteCase& rewrite : rewrites()) {
            // The match goes by the name in rewrites(). If "Widths" is renamed there, it must
            // change here too, or the base-length damages would skip every rewrite.
            if (damage.headerOnly && std::string(rewrite.name) != "Widths") {
                continue;
            }
            SCOPED_TRACE(std::string(damage.name) + " " + rewrite.name);
            test::DirectoryFileImage image = test::buildDirectoryFile(sampleParts());
            writeLe32(image.bytes.data() + damage.offset, damage.value);
            // writeFile() would build and write an undamaged file in one go, so the fixture's
            // members are set by hand from the damaged image.
            m_original = image;
            m_file = m_dir.write("town.qd", image.bytes);

            const WriteResult status = rewrite.run(m_file);

            EXPECT_FALSE(status);
            EXPECT_EQ(status.reason().kind, FailureKind::DamagedLayout);
            EXPECT_EQ(status.reason().path, m_file);
            EXPECT_EQ(fileBytes(), image.bytes);
        }
    }
}

// Fails the n-th file operation for n = 1, 2, ... until the rewrite gets through, checking the
// file after each failure.
void failEachStepInTurn(const std::function<WriteResult(FileSystem&)>& rewrite,
                        const std::function<void()>& checkAfterFailure) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        test::FailingFiles files(n);
        const WriteResult status = rewrite(files);
        if (status) {
            break;
        }
        // Bounds the loop, which otherwise ends at the first success, that is, once n is past the
        // last operation the rewrite performs.
        ASSERT_LT(n, 20) << "the rewrite never gets through";
        // The callback also has to put the file back, since the next round is to fail one step
        // later from the same starting state.
        checkAfterFailure();
    }
}

// `count` residential records from `first` on, changed so that the change stream runs to some
// kilobytes and a crash can fall inside it.
Entries changedRecords(std::uint32_t first, std::uint32_t count) {
    // For example, first 2 and count 1 give one entry, number 2, with the fields "15838" and
    // "Resident 2".
    Entries entries;
    for (std::uint32_t number = first; number < first + count; ++number) {
        entries[number] =
            test::recordText({std::to_string(number * 7919), "Resident " + std::to_string(number)});
    }
    return entries;
}

struct CrashCase {
    const char* name;
    Entries before;  // saved when the crash comes
    Entries after;   // being saved
};

class SaveCrash : public SavingTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    // Builds the starting state directly, so that it doesn't depend on the save under test. With
    // nothing in `before` the change text stays unset, because two empty lists would still be
    // encoded as a lone 0x1E.
    void writeSavedState() {
        test::DirectoryFileParts parts = sampleParts();
        if (!GetParam().before.empty()) {
            const Directory saved = directoryWithChanges(GetParam().before, {});
            parts.changeText =
                buildChangeText(saved.residential.changes, saved.organisation.changes);
        }
        writeFile(parts);
    }
    fs::path journal() const { return journalPath(m_file); }
};

// Byte counts a cut write keeps: none, a few, inside the prefix, and more than any write holds.
constexpr std::size_t kKeptBytes[] = {0, 1, 5, 9, 30, 300, 3000, SIZE_MAX};

// The save is abandoned after the n-th file operation for every n, and for writes after several
// byte counts inside them, as a crash would leave it; loading then gives exactly the old changes
// or exactly the new ones, and once the new ones appear, every later crash keeps them.
TEST_P(SaveCrash, LoadGivesTheOldOrTheNewChanges) {
    const CrashCase& c = GetParam();
    bool sawNew = false;
    bool sawOld = false;
    for (int n = 1;; ++n) {
        bool saved = false;
        for (const std::size_t kept : kKeptBytes) {
            SCOPED_TRACE("operation " + std::to_string(n) + ", kept " + std::to_string(kept));
            // Every round needs the old state again, because the previous save and the load after
            // it may both have changed the file.
            writeSavedState();
            test::FailingFiles files(n, EIO, kept);
            saved = save(m_file, directoryWithChanges(c.after, {}), files).ok();

            const LoadResult loaded = loadDirectory(m_file);
            ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
            const Entries& changes = loaded.directory->residential.changes.entries();
            const bool isNew = changes == c.after;
            EXPECT_TRUE(isNew || changes == c.before);
            // The flag carries over from round to round, so this check depends on the order: n
            // rises, and within one n the kept byte counts rise. A write cut after 0 bytes may
            // leave the old changes and one cut after 3000 the new ones, but not the reverse.
            EXPECT_FALSE(sawNew && !isNew) << "a later crash lost the new changes";
            sawNew = sawNew || isNew;
            sawOld = sawOld || !isNew;
            EXPECT_EQ(currentBase(), originalBase());
            EXPECT_FALSE(fs::exists(journal())) << "loading leaves no journal behind";
        }
        if (saved) {
            break;
        }
        ASSERT_LT(n, 40) << "the save never gets through";
    }
    // Seeing both outcomes shows that the failures took effect, some before the new changes were
    // secured and some after. A save that got through at n = 1 would leave sawOld false.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

// The new block is longer than the old one in Growing and FromNone; in Shrinking it is much
// shorter, so a crash can leave old bytes behind its end.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveCrash,
    ::testing::Values(CrashCase{"Growing", changedRecords(1, 3), changedRecords(1, 300)},
                      CrashCase{"Shrinking", changedRecords(1, 300), changedRecords(2, 1)},
                      CrashCase{"FromNone", {}, changedRecords(1, 50)}),
    [](const auto& info) { return std::string(info.param.name); });

// A journal that fails its check or belongs to another state of the file is discarded: the
// file loads with its own changes and the journal is gone.
TEST_F(SavingTest, JournalThatDoesNotFitIsDiscarded) {
    // The first three damages spoil the encoded bytes. The last two alter a field and encode the
    // journal again, so the encoding itself is sound and just the field disagrees with the file.
    struct Damage {
        const char* name;
        std::function<void(Journal&, Bytes&)> apply;
    };
    const std::vector<Damage> damages{
        {"CutShort", [](Journal&, Bytes& bytes) { bytes.pop_back(); }},
        {"FlippedByte", [](Journal&, Bytes& bytes) { bytes[bytes.size() / 2] ^= 0x40; }},
        {"Empty", [](Journal&, Bytes& bytes) { bytes.clear(); }},
        {"OtherOffset",
         [](Journal& journal, Bytes& bytes) {
             ++journal.changeBlockOffset;
             bytes = encodeJournal(journal);
         }},
        {"OtherFile",
         [](Journal& journal, Bytes& bytes) {
             journal.fileIdentity ^= 1;
             bytes = encodeJournal(journal);
         }},
    };
    test::DirectoryFileParts parts = sampleParts();
    parts.changeText = "0000001\x1F\x1E";
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        writeFile(parts);
        Journal journal;
        journal.changeBlockOffset = m_original.changeBlockOffset;
        // The journal carries a change to record 2 while the file holds one to record 1, so a
        // journal applied by mistake would show up in the loaded entries.
        journal.changeBlock = test::changeBlock("0000002\x1F\x1E", kStamp);
        File file;
        ASSERT_TRUE(file.open(m_file, File::Mode::Read));
        // The identity is read with the change-block offset, which must therefore be set in the
        // journal first.
        ASSERT_TRUE(readFileIdentity(file, journal.changeBlockOffset, journal.fileIdentity));
        Bytes bytes = encodeJournal(journal);
        damage.apply(journal, bytes);
        // The name must stay the one journalPath() gives for town.qd, where loading looks for the
        // journal.
        m_dir.write("town.qd.journal", bytes);

        const LoadResult loaded = loadDirectory(m_file);

        ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
        EXPECT_EQ(loaded.directory->residential.changes.entries(), (Entries{{1, "\x1F"}}));
        EXPECT_EQ(fileBytes(), m_original.bytes);
        EXPECT_FALSE(fs::exists(journalPath(m_file)));
    }
}

// A save that failed after its journal was complete leaves the journal; the next save finishes
// it and goes through.
TEST_F(SavingTest, SaveAfterAFailedSaveGoesThrough) {
    writeFile(sampleParts());
    test::FailingFiles files(7);  // inside the rewrite in place
    EXPECT_FALSE(save(m_file, directoryWithChanges({{1, "\x1F"}}, {}), files));
    // Guards the choice of the seventh operation: if the save failed before there was a journal,
    // the second save would have nothing to finish.
    ASSERT_TRUE(fs::exists(journalPath(m_file)));

    // Record 1 from the failed save is left out on purpose of the comparison: the result must be
    // exactly these two entries, not a merge with what the journal held.
    const Entries latest{{2, "\x1F"}, {3, "\x1F"}};
    ASSERT_TRUE(save(m_file, directoryWithChanges(latest, {})));

    EXPECT_FALSE(fs::exists(journalPath(m_file)));
    const LoadResult loaded = loadDirectory(m_file);
    ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
    EXPECT_EQ(loaded.directory->residential.changes.entries(), latest);
}

// Through a symbolic link the journal lies beside the file the link ends at.
TEST_F(SavingTest, JournalLiesBesideTheLinkedFile) {
#ifdef _WIN32
    GTEST_SKIP() << "no symbolic links";
#endif
    writeFile(sampleParts());
    const fs::path link = m_dir.path() / "link.qd";
    fs::create_symlink(m_file, link);
    test::FailingFiles files(7);
    EXPECT_FALSE(save(link, directoryWithChanges({{1, "\x1F"}}, {}), files));
    EXPECT_TRUE(fs::exists(journalPath(m_file)));
    EXPECT_FALSE(fs::exists(journalPath(link)));

    // The save reported a failure, yet loading through the link finds its journal beside the real
    // file, carries out the change to record 1 and removes the journal.
    const LoadResult loaded = loadDirectory(link);
    ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
    EXPECT_EQ(loaded.directory->residential.changes.entries(), (Entries{{1, "\x1F"}}));
    EXPECT_FALSE(fs::exists(journalPath(m_file)));
}

TEST_F(SavingTest, FailedWidthsLeaveASoundFile) {
    test::DirectoryFileParts parts = sampleParts();
    parts.header = threeColumnHeader();
    writeFile(parts);
    DirectoryHeader inMemory = parts.header;

    failEachStepInTurn(
        [&](FileSystem& files) {
            return storeColumnWidths(m_file, inMemory, kResidentialWidths, kOrganisationWidths,
                                     files);
        },
        [&] {
            EXPECT_EQ(inMemory, parts.header);
            const Bytes after = fileBytes();
            ASSERT_EQ(after.size(), m_original.bytes.size());
            // After a failure the header may hold the old or the new widths, so it is checked for
            // being intact and not for equality with either.
            EXPECT_TRUE(headerInFile(after).isIntact());
            EXPECT_TRUE(std::equal(after.begin() + format::kBaseDataOffset, after.end(),
                                   m_original.bytes.begin() + format::kBaseDataOffset));
            writeFile(parts);
        });

    // The header in memory changes with the one successful attempt: residential column 3 goes from
    // 13 to 103, and the file must then hold the same header.
    EXPECT_EQ(inMemory.columnWidth(TableKind::Residential, 3), 103);
    EXPECT_EQ(headerInFile(fileBytes()), inMemory);
}

}  // namespace
}  // namespace qd
