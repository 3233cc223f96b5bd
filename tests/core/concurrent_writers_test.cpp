// Several programs on one directory file: each write holds the writer lock, a save over
// another program's save merges, a save over another program's optimisation or restore writes
// nothing, a writer that finds the lock held reports the directory busy, and temporary files
// of killed writes do not pile up.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/failing_files.h"
#include "core/failure_printer.h"
#include "core/test_files.h"
#include "editing/record_editing.h"
#include "store/directory_lock.h"
#include "store/loader.h"
#include "store/optimiser.h"
#include "store/replacement_file.h"
#include "store/saving.h"
#include "store/temporary_cleanup.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using Entries = ChangeList::Entries;

const ColumnWidths kWidths{40, 41, 42, 43, 44, 45, 46, 47};

std::string person(const std::string& name) {
    return test::recordText({"100", name, "", "", "", "", ""});
}

// A town of three residential records with one saved change.
test::DirectoryFileParts townParts() {
    test::DirectoryFileParts parts;
    parts.residentialBase = test::baseText({person("Anna"), person("Boris"), person("Vera")});
    parts.organisationBase = test::baseText({test::recordText({"200", "Bakery"})});
    parts.changeText = "0000003\x1F\x1E";  // Vera deleted
    return parts;
}

std::unique_ptr<Directory> load(const fs::path& file) {
    LoadResult loaded = loadDirectory(file);
    EXPECT_TRUE(loaded.usable()) << loaded.reason;
    return std::move(loaded.directory);
}

// The residential records as number -> text, read back from the file.
std::map<std::uint32_t, std::string> residentsIn(const fs::path& file) {
    std::map<std::uint32_t, std::string> records;
    const auto directory = load(file);
    const RecordStore& store = directory->residential.store;
    for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
        records[store.recordAt(p)->number] = std::string(store.recordAt(p)->text);
    }
    return records;
}

// One program's edits: the name of Anna's record, and a record added with a name.
void edit(Directory& directory, const std::string& annasName, const std::string& added) {
    Table& table = directory.residential;
    replaceColumnValue(table, 1, 2, annasName);
    const auto record = addNewRecord(table, 3);
    ASSERT_TRUE(record);
    replaceColumnValue(table, record->position, 2, added);
}

std::vector<fs::path> temporaryFilesIn(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp") {
            names.push_back(entry.path().filename());
        }
    }
    return names;
}

class ConcurrentWriters : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_dir.write("town.qd", test::buildDirectoryFile(townParts()).bytes);
    }

    test::TempDir m_dir;
    fs::path m_file;
};

// Two programs load the same file and both edit Anna's record and add a record; whichever
// saves second merges: its text of the shared record wins, the first's added record stays and
// the second's comes after it, and its directory in memory is the merged file.
TEST_F(ConcurrentWriters, SecondSaveMergesWhicheverSavesFirst) {
    for (const bool firstSavesFirst : {true, false}) {
        SCOPED_TRACE(firstSavesFirst);
        SetUp();
        const auto first = load(m_file);
        const auto second = load(m_file);
        edit(*first, "Anna First", "Added by First");
        edit(*second, "Anna Second", "Added by Second");
        Directory& earlier = firstSavesFirst ? *first : *second;
        Directory& later = firstSavesFirst ? *second : *first;
        const std::string earlierName = firstSavesFirst ? "First" : "Second";
        const std::string laterName = firstSavesFirst ? "Second" : "First";

        ASSERT_EQ(saveChanges(m_file, earlier).outcome(), WriteOutcome::Written);
        const WriteResult merged = saveChanges(m_file, later);

        EXPECT_EQ(merged.outcome(), WriteOutcome::Merged) << merged.reason();
        const std::map<std::uint32_t, std::string> expected{
            {1, person("Anna " + laterName)},
            {2, person("Boris")},
            {3, test::recordText({"000", "Added by " + earlierName, "", "", "", "", ""})},
            {4, test::recordText({"000", "Added by " + laterName, "", "", "", "", ""})},
        };
        EXPECT_EQ(residentsIn(m_file), expected);
        EXPECT_EQ(later.residential.store.countRecords(), 4U) << "memory shows the merged file";
        // Saved again with nothing new, the merged file stays as it is.
        EXPECT_EQ(saveChanges(m_file, later).outcome(), WriteOutcome::Written);
        EXPECT_EQ(residentsIn(m_file), expected);
    }
}

// A merged save whose file cannot be loaded again fails, and memory lacks the first program's
// record. Whatever the second edits meanwhile, even the record it added, its next save merges
// again: nothing of either program is lost and nothing is added twice.
TEST_F(ConcurrentWriters, MergedSaveThatCannotLoadAgainMergesAgainNextTime) {
    const auto first = load(m_file);
    const auto second = load(m_file);
    edit(*first, "Anna First", "Added by First");
    edit(*second, "Anna Second", "Added by Second");
    ASSERT_TRUE(saveChanges(m_file, *first));
    test::FailingFiles unreadable(test::FailingFiles::kNever);
    unreadable.failReadingFrom(2);  // the save reads the file, then cannot load it again

    const WriteResult result = saveChanges(m_file, *second, unreadable);

    EXPECT_EQ(result.outcome(), WriteOutcome::MergedNotReloaded) << result.reason();
    EXPECT_FALSE(result);
    const std::map<std::uint32_t, std::string> merged{
        {1, person("Anna Second")},
        {2, person("Boris")},
        {3, test::recordText({"000", "Added by First", "", "", "", "", ""})},
        {4, test::recordText({"000", "Added by Second", "", "", "", "", ""})},
    };
    EXPECT_EQ(residentsIn(m_file), merged);
    Table& table = second->residential;
    ASSERT_EQ(table.store.countRecords(), 3U);
    std::size_t added = 1;
    while (table.store.nextPosition(added) <= table.store.length()) {
        added = table.store.nextPosition(added);
    }
    replaceColumnValue(table, added, 2, "Renamed by Second");
    const auto later = addNewRecord(table, 3);
    ASSERT_TRUE(later);
    replaceColumnValue(table, later->position, 2, "Added later");

    EXPECT_EQ(saveChanges(m_file, *second).outcome(), WriteOutcome::Merged);

    std::map<std::uint32_t, std::string> expected = merged;
    expected[4] = test::recordText({"000", "Renamed by Second", "", "", "", "", ""});
    expected[5] = test::recordText({"000", "Added later", "", "", "", "", ""});
    EXPECT_EQ(residentsIn(m_file), expected);
    EXPECT_EQ(second->residential.store.countRecords(), 5U) << "memory shows the merged file";
}

// Another program optimised or restored the file since it was loaded: the save writes nothing,
// the edits stay in memory, and the file still loads cleanly.
TEST_F(ConcurrentWriters, SaveAfterAnotherRebuiltTheBaseWritesNothing) {
    const std::vector<std::pair<const char*, std::function<void()>>> rebuilds{
        {"Optimised",
         [&] {
             auto other = load(m_file);
             ASSERT_TRUE(optimiseDirectory(m_file, *other, kWidths, kWidths).status);
         }},
        {"Restored", [&] { ASSERT_TRUE(restoreOptimisedState(m_file)); }},
    };
    for (const auto& [name, rebuild] : rebuilds) {
        SCOPED_TRACE(name);
        SetUp();
        const auto mine = load(m_file);
        edit(*mine, "Anna Mine", "Added by me");
        rebuild();
        const test::Bytes rebuilt = test::readWholeFile(m_file);

        const WriteResult result = saveChanges(m_file, *mine);

        EXPECT_EQ(result.outcome(), WriteOutcome::BaseRebuilt);
        EXPECT_EQ(test::readWholeFile(m_file), rebuilt);
        EXPECT_EQ(mine->residential.changes.entries().at(1), person("Anna Mine"));
        EXPECT_EQ(loadDirectory(m_file).status, LoadStatus::Ok);
        EXPECT_EQ(restoreOptimisedState(m_file, mine->fileStamp).outcome(),
                  WriteOutcome::BaseRebuilt);
    }
}

// Optimising over another program's save takes its changes in first.
TEST_F(ConcurrentWriters, OptimiseAfterAnotherSaveKeepsItsChanges) {
    const auto mine = load(m_file);
    const auto other = load(m_file);
    edit(*other, "Anna Other", "Added by other");
    ASSERT_TRUE(saveChanges(m_file, *other));
    edit(*mine, "Anna Mine", "Added by me");

    const OptimisationResult result = optimiseDirectory(m_file, *mine, kWidths, kWidths);

    ASSERT_TRUE(result.status) << result.status.reason();
    EXPECT_EQ(result.outcome, WriteOutcome::Merged);
    EXPECT_TRUE(result.reloaded);
    const auto optimised = residentsIn(m_file);
    ASSERT_EQ(optimised.size(), 4U);
    EXPECT_EQ(optimised.at(1), person("Anna Mine"));
    EXPECT_EQ(optimised.at(3), test::recordText({"000", "Added by other", "", "", "", "", ""}));
    EXPECT_EQ(optimised.at(4), test::recordText({"000", "Added by me", "", "", "", "", ""}));
}

// An open file description lock, as another program's writer holds it.
class ForeignLock {
public:
    explicit ForeignLock(const fs::path& file) {
        m_descriptor = ::open(lockPath(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(fcntl(m_descriptor, F_OFD_SETLK, &lock), 0);
    }
    ~ForeignLock() { ::close(m_descriptor); }

private:
    int m_descriptor = -1;
};

TEST_F(ConcurrentWriters, EveryWriteReportsABusyDirectoryAndWritesNothing) {
    const auto mine = load(m_file);
    edit(*mine, "Anna Mine", "Added by me");
    const test::Bytes before = test::readWholeFile(m_file);
    const ForeignLock held(m_file);
    DirectoryHeader header = mine->header;

    const std::vector<std::pair<const char*, WriteOutcome>> outcomes{
        {"Save", saveChanges(m_file, *mine).outcome()},
        {"Restore", restoreOptimisedState(m_file).outcome()},
        {"Widths", storeColumnWidths(m_file, header, kWidths, kWidths).outcome()},
        {"Optimise", optimiseDirectory(m_file, *mine, kWidths, kWidths).outcome},
    };
    for (const auto& [name, outcome] : outcomes) {
        EXPECT_EQ(outcome, WriteOutcome::Busy) << name;
    }
    EXPECT_EQ(saveChanges(m_file, *mine).reason().path, m_file);
    EXPECT_EQ(test::readWholeFile(m_file), before);
    EXPECT_TRUE(fs::exists(lockPath(m_file)));
}

// A writer holding the lock removes temporary files that nobody holds, never one a live
// writer holds, nor other files that look alike.
TEST_F(ConcurrentWriters, StaleTemporaryFilesAreRemovedLiveOnesKept) {
    const fs::path stale = m_dir.write("town.qd.abc123.tmp", test::Bytes(100, 'x'));
    const fs::path otherTown = m_dir.write("city.qd.abc123.tmp", test::Bytes(100, 'x'));
    const fs::path notOurs = m_dir.write("town.qd.notes.tmp", test::Bytes(100, 'x'));
    ReplacementFile live;
    ASSERT_TRUE(live.create(m_dir.path() / "town.qd"));

    const auto mine = load(m_file);
    ASSERT_TRUE(saveChanges(m_file, *mine));

    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(otherTown));
    EXPECT_TRUE(fs::exists(notOurs));
    std::size_t liveFiles = 0;
    for (const auto& entry : fs::directory_iterator(m_dir.path())) {
        const std::string name = entry.path().filename().string();
        liveFiles +=
            name.starts_with("town.qd.") && name.ends_with(".tmp") && name != "town.qd.notes.tmp";
    }
    EXPECT_EQ(liveFiles, 1U);
}

// Runs `work` in a child process and gives its wait status.
int inChild(const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// SIGINT, SIGTERM, SIGHUP and SIGQUIT in the middle of a write remove its temporary file and end
// the program as the signal does.
TEST_F(ConcurrentWriters, SignalsRemoveTheTemporaryFileOfTheWriteInProgress) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        const int status = inChild([&] {
            installTemporaryFileCleanup();
            ReplacementFile output;
            if (!output.createCopy(m_file)) {
                std::_Exit(3);
            }
            std::raise(signal);
            std::_Exit(4);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(temporaryFilesIn(m_dir.path()), std::vector<fs::path>{});
    }
}

// A file system whose n-th changing operation ends the process, as a kill at that moment would:
// with `signal` when one is given (the program's handlers run), at once otherwise.
class KilledFiles final : public FileSystem {
public:
    KilledFiles(int killAt, int linkError, int signal) : m_failing(killAt), m_signal(signal) {
        if (linkError != 0) {
            m_failing.refuseLinks(linkError);
        }
    }
    int open(const fs::path& p, OpenMode m, std::FILE*& out) override {
        return m_failing.open(p, m, out);
    }
    int create(const fs::path& p, unsigned m, std::FILE*& out) override {
        return check(m_failing.create(p, m, out));
    }
    int write(std::FILE* f, std::uint64_t o, std::span<const std::uint8_t> b) override {
        return check(m_failing.write(f, o, b));
    }
    int truncate(std::FILE* f, std::uint64_t n) override { return check(m_failing.truncate(f, n)); }
    int sync(std::FILE* f) override { return check(m_failing.sync(f)); }
    int close(std::FILE* f) override { return check(m_failing.close(f)); }
    int rename(const fs::path& a, const fs::path& b) override {
        return check(m_failing.rename(a, b));
    }
    int link(const fs::path& a, const fs::path& b) override { return check(m_failing.link(a, b)); }
    int remove(const fs::path& p) override { return check(m_failing.remove(p)); }
    int syncFolder(const fs::path& p) override { return check(m_failing.syncFolder(p)); }

private:
    int check(int code) {
        if (m_failing.failed()) {
            if (m_signal != 0) {
                std::raise(m_signal);
            }
            std::_Exit(0);  // killed: no destructor runs, nothing is cleaned up
        }
        return code;
    }
    test::FailingFiles m_failing;
    int m_signal;
};

// Optimisation killed before each of its file operations, the backup a second name or a copy:
// the name is always there and loads the old records or the new ones, and the previous backup
// stays until the new file is in place. A SIGTERM leaves no temporary file; those of a kill that
// ran no handler are removed by the next writer.
TEST_F(ConcurrentWriters, OptimisationKilledAtAnyOperationLeavesTheName) {
    const test::Bytes original = test::readWholeFile(m_file);
    const test::Bytes previousBackup{'o', 'l', 'd', 'e', 'r'};
    const fs::path backup = m_dir.path() / "town.~qd";
    for (const int signal : {0, SIGTERM}) {
        for (const int linkError : {0, EXDEV}) {
            SCOPED_TRACE(testing::Message() << "signal " << signal << ", link error " << linkError);
            for (int n = 1;; ++n) {
                SCOPED_TRACE(n);
                ASSERT_LT(n, 40);
                m_dir.write("town.qd", original);
                m_dir.write("town.~qd", previousBackup);
                const int status = inChild([&] {
                    installTemporaryFileCleanup();
                    KilledFiles files(n, linkError, signal);
                    auto directory = load(m_file);
                    optimiseDirectory(m_file, *directory, kWidths, kWidths, {}, files);
                    std::_Exit(1);  // got through without being killed
                });
                const bool gotThrough = WIFEXITED(status) && WEXITSTATUS(status) == 1;
                if (signal != 0 && !gotThrough) {
                    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
                    EXPECT_EQ(temporaryFilesIn(m_dir.path()), std::vector<fs::path>{});
                }
                LoadResult loaded = loadDirectory(m_file);
                ASSERT_EQ(loaded.status, LoadStatus::Ok) << loaded.reason;
                EXPECT_EQ(loaded.directory->residential.store.countRecords(), 2U);
                const bool isOld = test::readWholeFile(m_file) == original;
                const test::Bytes backupNow = test::readWholeFile(backup);
                EXPECT_TRUE(backupNow == previousBackup || (!isOld && backupNow == original));
                ASSERT_TRUE(saveChanges(m_file, *loaded.directory));
                EXPECT_EQ(temporaryFilesIn(m_dir.path()), std::vector<fs::path>{});
                if (gotThrough) {
                    EXPECT_EQ(backupNow, original);
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qd
