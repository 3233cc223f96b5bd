#include "store/optimiser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "core/failing_files.h"
#include "core/failure_printer.h"
#include "core/test_files.h"
#include "store/cp1251.h"
#include "store/file_io.h"
#include "store/loader.h"
#include "store/replacement_file.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::recordText;

constexpr std::uint32_t kStamp = 0x0BADF00D;

// -- Estimates and texts ---------------------------------------------------------------------

struct EstimateCase {
    std::size_t records;
    std::size_t changes;
    // Both texts include their padding: a whole speed-up fills at least three places, a value with
    // a decimal at least four. Larger values simply run wider.
    const char* speedUp;
    const char* memory;
};

// Spreads records and changes over both tables in opposite order, so an estimate that looked at
// one table alone would miscount. The deletions need not name stored records, since only their
// number matters here.
Directory directoryOfSize(std::size_t records, std::size_t changes) {
    Directory directory;
    for (std::uint32_t n = 1; n <= records; ++n) {
        directory.table(n % 2 == 0 ? TableKind::Residential : TableKind::Organisation)
            .store.append(n, recordText({"1"}));
    }
    for (std::uint32_t n = 1; n <= changes; ++n) {
        directory.table(n % 2 == 0 ? TableKind::Organisation : TableKind::Residential)
            .changes.recordDeletion(n);
    }
    return directory;
}

// The format is chosen by the unrounded ratio. 275 records and 24 changes give (275 + 264) / 275 =
// 1.96, printed with a decimal as 2.0, while 132 / 55 = 2.4 prints as a whole 2.
TEST(OptimisationEstimate, FormatsByTheSizeOfTheSpeedUp) {
    // speed-up (r + 11c) / r, memory (r + c) / r
    const std::vector<EstimateCase> cases{
        {22, 1, " 1.5", " 1.0"},    // 1.5
        {55, 7, "  2", " 1.1"},     // 2.4
        {55, 8, "  3", " 1.1"},     // 2.6: rounded
        {275, 24, " 2.0", " 1.1"},  // 1.96: below 2, one decimal
        {55, 57, " 12", " 2.0"},    // 12.4
        {10, 0, " 1.0", " 1.0"},   {1, 11, "122", "12.0"}, {1, 1000, "11001", "1001.0"},
    };
    for (const EstimateCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " records, " + std::to_string(c.changes));
        const OptimisationEstimate estimate =
            estimateOptimisation(directoryOfSize(c.records, c.changes));
        EXPECT_TRUE(estimate.defined);
        EXPECT_EQ(estimate.records, c.records);
        EXPECT_EQ(estimate.changes, c.changes);
        EXPECT_EQ(estimate.speedUpText, c.speedUp);
        EXPECT_EQ(estimate.memoryText, c.memory);
    }
}

TEST(OptimisationEstimate, UndefinedWithoutRecords) {
    const OptimisationEstimate estimate = estimateOptimisation(directoryOfSize(0, 1001));
    EXPECT_FALSE(estimate.defined);
    EXPECT_EQ(estimate.changes, 1001U);
}

// -- Rewriting the file ----------------------------------------------------------------------

const ColumnWidths kResidentialWidths{31, 32, 33, 34, 35, 36, 37, 0};
// No width occurs twice in the two lists, so a swapped column or table would show in the header.
const ColumnWidths kOrganisationWidths{41, 42, 43, 44, 45, 46, 47, 48};

// The record with text outside ASCII, converted because the expected bytes are in cp1251.
const std::string kAnna = recordText({"1001", qd::utf8ToCp1251("Анна"), "Lenina"});
const std::string kBoris = recordText({"1002", "Boris", "Mira"});
const std::string kVera = recordText({"1003", "Vera", "Sadovaya"});
// Record 3 after its change: the same subscriber with another street.
const std::string kVeraMoved = recordText({"1003", "Vera", "Nevsky"});
const std::string kGleb = recordText({"1004", "Gleb"});
const std::string kDina = recordText({"1005", "Dina"});
const std::string kEgor = recordText({"1006", "Egor"});
const std::string kBakery = recordText({"2001", "Bakery"});
const std::string kPost = recordText({"2002", "Post office"});

// The directory as loading builds it from the file of sampleFile(): record 2 deleted, record 3
// changed, records 5 and 6 added.
Directory loadedDirectory(const DirectoryHeader& header) {
    Directory directory;
    directory.header = header;
    directory.versionStamp = kStamp;
    RecordStore& residential = directory.residential.store;
    // The numbers keep the gap left by record 2, which lets the tests see that optimisation
    // renumbers.
    residential.append(1, kAnna);
    residential.append(3, kVeraMoved);
    residential.append(4, kGleb);
    residential.append(5, kDina);
    residential.append(6, kEgor);
    directory.organisation.store.append(1, kBakery);
    directory.organisation.store.append(2, kPost);
    // The stores above already have these four changes applied; the list only records them, as the
    // file's change text does.
    ChangeList& changes = directory.residential.changes;
    changes.recordDeletion(2);
    changes.record(3, kVeraMoved);
    changes.record(5, kDina);
    changes.record(6, kEgor);
    return directory;
}

test::DirectoryFileParts sampleFile() {
    test::DirectoryFileParts parts;
    parts.versionStamp = kStamp;
    // The base keeps the state before the changes, with Boris still present and Vera at her old
    // street.
    parts.residentialBase = test::baseText({kAnna, kBoris, kVera, kGleb});
    parts.organisationBase = test::baseText({kBakery, kPost});
    // A change is the record number in seven digits followed by the new text; record 2 has no
    // text, which makes it a deletion. The parentheses build a std::string first, as two literals
    // cannot be joined with +.
    parts.changeText = "0000002\x1F" + ("0000003" + kVeraMoved) + ("0000005" + kDina) +
                       ("0000006" + kEgor) + "\x1E";
    return parts;
}

// Everything optimisation must leave alone in memory.
struct Snapshot {
    // The bytes are copied out of the stores, so a later change to the directory cannot alter the
    // snapshot with it.
    Bytes residential;
    Bytes organisation;
    ChangeList::Entries residentialChanges;
    ChangeList::Entries organisationChanges;
    DirectoryHeader header;
    std::uint32_t stamp;

    explicit Snapshot(const Directory& d)
        : residential(d.residential.store.bytes().begin(), d.residential.store.bytes().end()),
          organisation(d.organisation.store.bytes().begin(), d.organisation.store.bytes().end()),
          residentialChanges(d.residential.changes.entries()),
          organisationChanges(d.organisation.changes.entries()),
          header(d.header),
          stamp(d.versionStamp) {}
    // The defaulted comparison covers every member, so a field added to Snapshot is compared
    // without further code.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

DirectoryHeader expectedHeader(DirectoryHeader header, std::size_t largerCount) {
    setColumnWidths(header, header, kResidentialWidths, kOrganisationWidths);
    // Only an empty mark is replaced; one already set stays.
    if (header.restoreMark().empty()) {
        header.setRestoreMark(format::kDefaultRestoreMark);
    }
    // The reserve follows the larger of the two record counts: 5 residential against 2
    // organisation records give 6 * 5 + 100000 = 100030.
    header.setStoreReserve(static_cast<std::int32_t>(6 * largerCount + 100000));
    return header;
}

// The stamp is the little-endian 32-bit value at the start of the base data, so the file must
// reach at least four bytes past that offset.
std::uint32_t stampOf(const Bytes& file) {
    return readLe32(file.data() + format::kBaseDataOffset);
}

class OptimiserTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_original = test::buildDirectoryFile(sampleFile()).bytes;
        m_file = m_dir.write("town.qd", m_original);
        m_backup = m_dir.path() / "town.~qd";
    }

    // Passes an empty stage callback, so these tests also cover a caller that does not follow
    // progress.
    OptimisationResult optimise(Directory& directory, FileSystem& files = systemFiles()) {
        return optimiseDirectory(m_file, directory, kResidentialWidths, kOrganisationWidths, {},
                                 files);
    }
    // Lets a test pass a temporary. The named parameter is an lvalue, so the call goes to the
    // overload above and does not recurse.
    OptimisationResult optimise(Directory&& directory) { return optimise(directory); }
    std::vector<fs::path> folderContents() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(m_dir.path())) {
            names.push_back(entry.path().filename());
        }
        // directory_iterator gives entries in no specified order; sorting makes the list
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir m_dir;
    fs::path m_file;
    fs::path m_backup;
    Bytes m_original;
};

TEST_F(OptimiserTest, WritesTheStoresAsNewBaseDataAndKeepsTheBackup) {
    for (const std::string mark : {"", "Mine"}) {
        SCOPED_TRACE(mark);
        DirectoryHeader header = test::sampleHeader();
        header.setRestoreMark(mark);
        test::DirectoryFileParts parts = sampleFile();
        parts.header = header;
        m_original = test::buildDirectoryFile(parts).bytes;
        m_dir.write("town.qd", m_original);
        Directory directory = loadedDirectory(test::sampleHeader());
        const Snapshot before(directory);
        std::vector<OptimisationStage> stages;

        const OptimisationResult result =
            optimiseDirectory(m_file, directory, kResidentialWidths, kOrganisationWidths,
                              [&](OptimisationStage stage) { stages.push_back(stage); });

        ASSERT_TRUE(result.status) << result.status.reason();
        EXPECT_EQ(result.residentialCount, 5U);
        EXPECT_EQ(result.organisationCount, 2U);
        EXPECT_EQ(stages,
                  (std::vector{OptimisationStage::Rebuilding, OptimisationStage::Indexing}));
        EXPECT_EQ(Snapshot(directory), before);
        EXPECT_EQ(test::readWholeFile(m_backup), m_original);
        EXPECT_EQ(folderContents(), (std::vector<fs::path>{"town.qd", "town.qd.lock", "town.~qd"}));

        // Exactly the layout of a fresh file: header from the file, records renumbered.
        const Bytes written = test::readWholeFile(m_file);
        EXPECT_NE(stampOf(written), kStamp);
        EXPECT_LE(stampOf(written), format::kMaxVersionStamp);
        test::DirectoryFileParts expected;
        expected.header = expectedHeader(header, 5);
        expected.residentialBase = test::baseText({kAnna, kVeraMoved, kGleb, kDina, kEgor});
        expected.organisationBase = test::baseText({kBakery, kPost});
        expected.versionStamp = stampOf(written);
        EXPECT_EQ(written, test::buildDirectoryFile(expected).bytes);

        const LoadResult loaded = loadDirectory(m_file);
        ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
        EXPECT_EQ(loaded.kind, MessageKind::None);
        EXPECT_EQ(loaded.directory->changeCount(), 0U);
        EXPECT_EQ(loaded.directory->header.restoreMark(), mark.empty() ? "Abonix_Uni" : mark);
        const RecordStore& store = loaded.directory->residential.store;
        std::vector<std::pair<std::uint32_t, std::string>> records;
        for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
            records.emplace_back(store.recordAt(p)->number, std::string(store.recordAt(p)->text));
        }
        EXPECT_EQ(records, (std::vector<std::pair<std::uint32_t, std::string>>{
                               {1, kAnna}, {2, kVeraMoved}, {3, kGleb}, {4, kDina}, {5, kEgor}}));
    }
}

TEST_F(OptimiserTest, SecondOptimisationKeepsTheStateBeforeItAsTheOneBackup) {
    // One directory serves both runs without reloading. It still holds kStamp and its four changes
    // at the second run, although the file has moved on, and that must not stop the optimisation.
    Directory directory = loadedDirectory(test::sampleHeader());
    ASSERT_TRUE(optimise(directory).status);
    const Bytes first = test::readWholeFile(m_file);

    ASSERT_TRUE(optimise(directory).status);

    // The backup holds the outcome of the first run and no longer the original file.
    EXPECT_EQ(test::readWholeFile(m_backup), first);
    EXPECT_NE(test::readWholeFile(m_file), first);  // a new stamp
    EXPECT_EQ(folderContents(), (std::vector<fs::path>{"town.qd", "town.qd.lock", "town.~qd"}));
}

TEST_F(OptimiserTest, DamagedHeaderInTheFileGivesWayToTheLoadedOne) {
    test::DirectoryFileParts parts = sampleFile();
    DirectoryHeader::Image image = parts.header.image();
    // One wrong check letter is enough for the header in the file to be rejected.
    image[format::header::kCheckLetter] = 'B';
    parts.header = DirectoryHeader(image);
    m_dir.write("town.qd", test::buildDirectoryFile(parts).bytes);
    DirectoryHeader loadedHeader = test::sampleHeader();
    // Makes the loaded header differ from the one in the file, so the comparison shows which was
    // used.
    loadedHeader.setDescription("As loaded");

    ASSERT_TRUE(optimise(loadedDirectory(loadedHeader)).status);

    const Bytes written = test::readWholeFile(m_file);
    DirectoryHeader::Image stored{};
    // The header is stored scrambled, so its bytes are cut out and decoded before the comparison.
    std::copy_n(written.begin() + format::kHeaderFileOffset, stored.size(), stored.begin());
    EXPECT_EQ(DirectoryHeader::fromScrambled(stored), expectedHeader(loadedHeader, 5));
}

TEST_F(OptimiserTest, ReadOnlyFileIsRefusedAndKeepsItsMode) {
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(m_file, readOnly);

    const OptimisationResult result = optimise(loadedDirectory(test::sampleHeader()));

    EXPECT_FALSE(result.status);
    EXPECT_EQ(result.status.reason().kind, FailureKind::ReadOnlyFile);
    EXPECT_EQ(result.status.reason().path, m_file);
    EXPECT_EQ(fs::status(m_file).permissions(), readOnly);
    EXPECT_EQ(test::readWholeFile(m_file), m_original);
    EXPECT_FALSE(fs::exists(m_backup));
}

// A backup that is another name of the file itself, as a failed move of an earlier version left
// it, is replaced as any other, and the old file's temporary name does not stay beside it.
TEST_F(OptimiserTest, BackupThatIsAnotherNameOfTheFileLeavesNoTemporaryName) {
    fs::create_hard_link(m_file, m_backup);

    ASSERT_TRUE(optimise(loadedDirectory(test::sampleHeader())).status);

    EXPECT_EQ(test::readWholeFile(m_backup), m_original);
    EXPECT_EQ(folderContents(), (std::vector<fs::path>{"town.qd", "town.qd.lock", "town.~qd"}));
}

#ifndef _WIN32  // Windows keeps no permission bits
// The backup is a second name of the old file: the same bytes and the same mode, exactly.
TEST_F(OptimiserTest, BackupKeepsTheModeExactly) {
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    ASSERT_TRUE(optimise(loadedDirectory(test::sampleHeader())).status);

    EXPECT_EQ(fs::status(m_backup).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(fs::status(m_file).permissions(), fs::status(m_backup).permissions());
    EXPECT_EQ(test::readWholeFile(m_backup), m_original);
}
#endif

// A move that fails, as on Windows while another program holds the file or the backup, leaves
// the file and the previous backup byte for byte as they were and nothing beside them, whether
// the backup was to be a second name or a copy. The move over the backup comes after the new
// file is in place, which then gives way to the old file again.
TEST_F(OptimiserTest, FailedMoveKeepsTheFileAndThePreviousBackup) {
    const Bytes previousBackup{'o', 'l', 'd', 'e', 'r'};
    Directory directory = loadedDirectory(test::sampleHeader());
    for (const fs::path& held : {m_file, m_backup}) {
        for (const int linkError : {0, EXDEV}) {
            SCOPED_TRACE(held.filename().string() + (linkError != 0 ? ", copied" : ""));
            m_dir.write("town.qd", m_original);
            m_dir.write("town.~qd", previousBackup);
            test::FailingFiles files(test::FailingFiles::kNever);
            files.failMovesOnto(held, EACCES);
            if (linkError != 0) {
                files.refuseLinks(linkError);
            }

            const OptimisationResult result = optimise(directory, files);

            EXPECT_EQ(result.outcome, WriteOutcome::Failed);
            EXPECT_EQ(result.status.reason().kind, FailureKind::SystemError);
            EXPECT_EQ(result.status.reason().action, FileAction::Replace);
            EXPECT_EQ(result.status.reason().path, held);
            EXPECT_EQ(result.status.reason().error, EACCES);
            EXPECT_EQ(test::readWholeFile(m_file), m_original);
            EXPECT_EQ(test::readWholeFile(m_backup), previousBackup);
            EXPECT_EQ(folderContents(),
                      (std::vector<fs::path>{"town.qd", "town.qd.lock", "town.~qd"}));
        }
    }
}

// A reader holding the file does not stop the replacement where the system lets a file open for
// reading be renamed over (Linux; Windows 10 on NTFS), and goes on reading the old file; where
// the system refuses, the optimisation fails after its retries and leaves the file and the
// previous backup as they were.
TEST_F(OptimiserTest, ReaderHoldingTheFileNeverCostsTheBackup) {
    const Bytes previousBackup{'o', 'l', 'd', 'e', 'r'};
    m_dir.write("town.~qd", previousBackup);
    File reader;
    ASSERT_TRUE(reader.open(m_file, File::Mode::Read));

    const OptimisationResult result = optimise(loadedDirectory(test::sampleHeader()));

    if (result.status) {
        EXPECT_EQ(test::readWholeFile(m_backup), m_original);
    } else {
#ifndef _WIN32
        ADD_FAILURE() << result.status.reason();
#endif
        EXPECT_EQ(test::readWholeFile(m_file), m_original);
        EXPECT_EQ(test::readWholeFile(m_backup), previousBackup);
    }
    Bytes read(m_original.size());
    ASSERT_TRUE(reader.readAt(0, read));
    EXPECT_EQ(read, m_original);
    // Windows before 10 (and wine) keeps a removed name listed while the file is open.
    ASSERT_TRUE(reader.close());
    EXPECT_EQ(folderContents(), (std::vector<fs::path>{"town.qd", "town.qd.lock", "town.~qd"}));
}

// Optimisation cut at every file operation in turn, the backup a second name or a copy: the
// directory file's name is always there and loads the old records or the new, memory stays as
// it was, no new file stays behind, and a cut run leaves the file and the previous backup
// exactly as they were. The attempts go on until one runs without its cut.
TEST_F(OptimiserTest, CutAtAnyOperationLeavesTheNameLoadingOldOrNew) {
    const Bytes previousBackup{'o', 'l', 'd', 'e', 'r'};
    Directory directory = loadedDirectory(test::sampleHeader());
    const Snapshot before(directory);
    for (const int linkError : {0, EXDEV}) {
        SCOPED_TRACE(linkError);
        int cuts = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            ASSERT_LT(n, 40) << "optimisation never gets through";
            m_dir.write("town.qd", m_original);
            m_dir.write("town.~qd", previousBackup);
            test::FailingFiles files(n);
            if (linkError != 0) {
                files.refuseLinks(linkError);
            }
            const OptimisationResult result = optimise(directory, files);
            EXPECT_EQ(Snapshot(directory), before);
            EXPECT_EQ(folderContents(),
                      (std::vector<fs::path>{"town.qd", "town.qd.lock", "town.~qd"}));
            const LoadResult loaded = loadDirectory(m_file);
            ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
            const bool isNew = loaded.directory->changeCount() == 0;  // the old file has four
            EXPECT_EQ(loaded.directory->residential.store.countRecords(), 5U);
            EXPECT_EQ(test::readWholeFile(m_backup), result.status ? m_original : previousBackup);
            if (!files.failed()) {
                ASSERT_TRUE(result.status) << result.status.reason();
                EXPECT_TRUE(isNew);
                break;
            }
            ++cuts;
            if (!result.status) {
                EXPECT_EQ(test::readWholeFile(m_file), m_original);
            }
        }
        // create, writes, sync, close, the backup's link or copy, the renames, the folder sync
        EXPECT_GE(cuts, 10);
    }
}

// A table beyond the size up to which zlib is compared as well gives the same stream too.
TEST(WriteBaseFile, LargeStoresMatchTheOneShotLayout) {
    RecordStore residential;
    RecordStore organisation;
    std::vector<std::string> residentialTexts;
    for (std::uint32_t n = 1; n <= 40000; ++n) {
        // The varied fields make many different records. The first stays at six digits: n = 20000
        // gives 100000 + 140000 % 90000 = 150000.
        const std::string text =
            recordText({std::to_string(100000 + n * 7 % 90000), "Subscriber " + std::to_string(n),
                        "Street " + std::to_string(n % 301), std::to_string(n % 97)});
        // Even numbers leave a gap before each record. The expected file is built from the texts
        // alone, so these numbers must not affect the output.
        residential.append(n * 2, text);
        residentialTexts.push_back(text);
    }
    organisation.append(7, kBakery);
    const test::TempDir dir;
    const fs::path file = dir.path() / "big.qd";

    ReplacementFile output;
    ASSERT_TRUE(output.create(file));
    // The stamp is an argument here, so the expected file can use the constant 12345 instead of
    // reading it back.
    ASSERT_TRUE(
        writeBaseFile(output.file(), test::sampleHeader(), residential, organisation, 12345));
    // Has to come after the writing and before the file is read back under its final name.
    ASSERT_TRUE(output.commit());

    test::DirectoryFileParts expected;
    expected.header = test::sampleHeader();
    // The header passed in does not have this reserve set; writeBaseFile has to work it out from
    // the larger store, 340000 here.
    expected.header.setStoreReserve(6 * 40000 + 100000);
    for (const std::string& text : residentialTexts) {
        // This append copies from position 1 onwards, so the first character of each record text
        // is left out of the base text.
        expected.residentialBase.append(text, 1);
    }
    // Keeps the test meaningful: if the limit rises or the records shrink, it fails here instead
    // of quietly testing a small table.
    ASSERT_GT(expected.residentialBase.size(), format::kZlibComparisonLimit);
    expected.organisationBase = test::baseText({kBakery});
    expected.versionStamp = 12345;
    EXPECT_EQ(test::readWholeFile(file), test::buildDirectoryFile(expected).bytes);
}

}  // namespace
}  // namespace qd
