// Every way a directory file is written, seen from outside: the permissions and group it keeps,
// symbolic links it is written through, names another user could plant beside it, and what a
// failed write reports.

#include "store/replacement_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "core/failing_files.h"
#include "core/failure_printer.h"
#include "core/test_files.h"
#include "store/directory_creation.h"
#include "store/file_io.h"
#include "store/loader.h"
#include "store/optimiser.h"
#include "store/saving.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using ::testing::HasSubstr;
using ::testing::Not;

// Eight different widths, which must also differ from those in the sample header: the Widths
// operation is expected to change the file's bytes, and these are all it is given to store.
const ColumnWidths kWidths{31, 32, 33, 34, 35, 36, 37, 38};

// A directory file with a change block, so that every operation changes its bytes.
Bytes sampleDirectoryFile() {
    test::DirectoryFileParts parts;
    parts.header.setRestoreMark("Abonix_Uni");
    parts.residentialBase = test::baseText({test::recordText({"1001", "Anna", "Lenina"}),
                                            test::recordText({"1002", "Boris", "Mira"})});
    parts.organisationBase = test::baseText({test::recordText({"2001", "Bakery"})});
    parts.changeText = "0000002\x1F\x1E";
    return test::buildDirectoryFile(parts).bytes;
}

std::unique_ptr<Directory> load(const fs::path& file) {
    LoadResult loaded = loadDirectory(file);
    EXPECT_TRUE(loaded.usable()) << loaded.reason;
    return std::move(loaded.directory);
}

// What qdtool import and restore do: a copy beside the file, rewritten and moved over it.
Status rewriteCopy(const fs::path& file, const std::function<Status(File&)>& rewrite,
                   FileSystem& files = systemFiles()) {
    // Until commit() the new file belongs to output. An early return below drops it uncommitted,
    // so its destructor removes the copy and the user's file stays as it was.
    ReplacementFile output(files);
    if (Status s = output.createCopy(file); !s) {
        return s;
    }
    if (Status s = rewrite(output.file()); !s) {
        return s;
    }
    return output.commit();
}

// One way of writing a directory file, in a form the tests can loop over. run gets the path and
// the file system to write through, so that a test can put in one whose calls fail.
struct Operation {
    const char* name;
    std::function<WriteResult(const fs::path&, FileSystem&)> run;
    bool keepsBackup = false;
    bool inPlace = false;  // a failure may leave part of the rewrite in the file
};

std::vector<Operation> operations() {
    return {
        {"Optimise",
         [](const fs::path& file, FileSystem& files) -> WriteResult {
             const auto directory = load(file);
             return directory
                        ? optimiseDirectory(file, *directory, kWidths, kWidths, {}, files).status
                        : Status::failure({.kind = FailureKind::SystemError, .path = file});
         },
         true},
        {"CreateOver",
         [](const fs::path& file, FileSystem& files) -> WriteResult {
             return createDirectoryFile(file, {}, files);
         }},
        {"Import",
         [](const fs::path& file, FileSystem& files) -> WriteResult {
             auto directory = load(file);
             directory->residential.changes.recordDeletion(1);
             return rewriteCopy(
                 file, [&](File& f) { return saveChanges(f, *directory); }, files);
         }},
        {"Restore",
         [](const fs::path& file, FileSystem& files) -> WriteResult {
             return rewriteCopy(
                 file, [](File& f) { return restoreOptimisedState(f); }, files);
         }},
        {"Save",
         [](const fs::path& file, FileSystem& files) {
             auto directory = load(file);
             directory->residential.changes.recordDeletion(1);
             return saveChanges(file, *directory, files);
         },
         false, true},
        {"RestoreInPlace",
         [](const fs::path& file, FileSystem& files) {
             return restoreOptimisedState(file, {}, files);
         },
         false, true},
        {"Widths",
         [](const fs::path& file, FileSystem& files) {
             DirectoryHeader header = load(file)->header;
             return storeColumnWidths(file, header, kWidths, kWidths, files);
         },
         false, true},
    };
}

#ifndef _WIN32  // permission bits, groups, the umask and links are POSIX's
fs::perms permissionsOf(const fs::path& file) {
    return fs::status(file).permissions() & fs::perms::all;
}

gid_t groupOf(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_gid;
}
#endif

// The names in the folder, without the writers' lock files, which stay beside every file
// written.
std::vector<fs::path> contents(const fs::path& folder) {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".lock") {
            names.push_back(entry.path().filename());
        }
    }
    // A directory iterator gives no fixed order. Expected lists must be written in the sorted
    // order, where town.qd comes before town.~qd because q sorts below ~.
    std::sort(names.begin(), names.end());
    return names;
}

std::string text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

class ReplacementFileTest : public ::testing::Test {
protected:
    test::TempDir m_dir;
};

#ifndef _WIN32
// A file written anew takes the permissions of the one it replaces, so that an upkeep command
// never opens a private directory to other users; the backup keeps them as well.
TEST_F(ReplacementFileTest, EveryWriteKeepsThePermissions) {
    const Bytes original = sampleDirectoryFile();
    for (const Operation& operation : operations()) {
        for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0644)}) {
            SCOPED_TRACE(std::string(operation.name) + " " +
                         std::to_string(static_cast<int>(mode)));
            const fs::path file = m_dir.write("town.qd", original);
            fs::permissions(file, mode);
            const fs::path backup = m_dir.path() / "town.~qd";
            fs::remove(backup);

            const WriteResult status = operation.run(file, systemFiles());

            ASSERT_TRUE(status) << status.reason();
            EXPECT_NE(test::readWholeFile(file), original);
            EXPECT_EQ(permissionsOf(file), mode);
            if (operation.keepsBackup) {
                EXPECT_EQ(test::readWholeFile(backup), original);
                EXPECT_EQ(permissionsOf(backup), mode);
            }
            const std::vector<fs::path> expected =
                operation.keepsBackup ? std::vector<fs::path>{"town.qd", "town.~qd"}
                                      : std::vector<fs::path>{"town.qd"};
            EXPECT_EQ(contents(m_dir.path()), expected);
        }
    }
}

// The group goes with the permissions where the process may set it: root may set any, another
// user the groups it belongs to.
TEST_F(ReplacementFileTest, FileWrittenAnewKeepsTheGroup) {
    // With a size of 0 getgroups() only counts. The second call fills the list, and a result of -1
    // is turned into 0 so that it does not become a huge size.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    groups.resize(static_cast<std::size_t>(
        std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    // The group must differ from the effective one, which a new file may get anyway and which
    // would prove nothing.
    const auto other =
        std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != getegid(); });
    if (geteuid() != 0 && other == groups.end()) {
        GTEST_SKIP() << "the process belongs to one group only";
    }
    // Root needs no membership, so a made-up number serves. For others the skip above has ruled
    // out end(), which makes the dereference valid.
    const gid_t group = geteuid() == 0 ? getegid() + 4321 : *other;
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const fs::path file = m_dir.write("town.qd", sampleDirectoryFile());
        ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), group), 0);
        fs::permissions(file, fs::perms(0640));

        ASSERT_TRUE(operation.run(file, systemFiles()));

        EXPECT_EQ(groupOf(file), group);
        EXPECT_EQ(permissionsOf(file), fs::perms(0640));
    }
}

// A file of a new name follows the umask.
TEST_F(ReplacementFileTest, NewFileFollowsTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE(mask);
        const fs::path file = m_dir.path() / ("new" + std::to_string(mask) + ".qd");
        const mode_t previous = ::umask(mask);
        const Status status = createDirectoryFile(file, {});
        ::umask(previous);

        ASSERT_TRUE(status) << status.reason();
        EXPECT_EQ(permissionsOf(file), fs::perms(0666 & ~mask));
    }
}

// A directory file that is a symbolic link: every write reaches the file the link leads to, a
// new file goes beside that file, and the link stays a link.
TEST_F(ReplacementFileTest, EveryWriteGoesThroughASymbolicLink) {
    const Bytes original = sampleDirectoryFile();
    fs::create_directory(m_dir.path() / "real");
    const fs::path target = m_dir.path() / "real" / "city.qd";
    const fs::path link = m_dir.path() / "town.qd";
    const fs::path middle = m_dir.path() / "middle.qd";
    for (const bool chain : {false, true}) {
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(operation.name) + (chain ? " through two links" : ""));
            m_dir.write("real/city.qd", original);
            fs::permissions(target, fs::perms(0640));
            fs::remove(m_dir.path() / "real" / "city.~qd");
            fs::remove(link);
            fs::remove(middle);
            if (chain) {
                fs::create_symlink("real/city.qd", middle);
                fs::create_symlink("middle.qd", link);
            } else {
                fs::create_symlink("real/city.qd", link);
            }

            const WriteResult status = operation.run(link, systemFiles());

            ASSERT_TRUE(status) << status.reason();
            ASSERT_TRUE(fs::is_symlink(link));
            EXPECT_EQ(fs::read_symlink(link), chain ? "middle.qd" : "real/city.qd");
            EXPECT_NE(test::readWholeFile(target), original);
            EXPECT_EQ(permissionsOf(target), fs::perms(0640));
            EXPECT_TRUE(loadDirectory(link).usable());
            std::vector<fs::path> besideLink{"real", "town.qd"};
            if (chain) {
                besideLink.insert(besideLink.begin(), "middle.qd");
            }
            EXPECT_EQ(contents(m_dir.path()), besideLink);
            if (operation.keepsBackup) {
                EXPECT_EQ(test::readWholeFile(m_dir.path() / "real" / "city.~qd"), original);
                EXPECT_EQ(contents(m_dir.path() / "real"),
                          (std::vector<fs::path>{"city.qd", "city.~qd"}));
            } else {
                EXPECT_EQ(contents(m_dir.path() / "real"), std::vector<fs::path>{"city.qd"});
            }
        }
    }
}

TEST_F(ReplacementFileTest, CreationThroughALinkToNoFileMakesItsTarget) {
    const fs::path link = m_dir.path() / "town.qd";
    fs::create_symlink("city.qd", link);

    ASSERT_TRUE(createDirectoryFile(link, {}));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(m_dir.path() / "city.qd"), directoryTemplate().size());
}

TEST_F(ReplacementFileTest, LinksInACircleAreRefused) {
    fs::create_symlink("b.qd", m_dir.path() / "a.qd");
    fs::create_symlink("a.qd", m_dir.path() / "b.qd");

    const Status status = createDirectoryFile(m_dir.path() / "a.qd", {});

    EXPECT_FALSE(status);
    EXPECT_EQ(status.reason().error, ELOOP) << status.reason();
    EXPECT_EQ(contents(m_dir.path()), (std::vector<fs::path>{"a.qd", "b.qd"}));
}

// In a folder that other users can write to, one of them may plant a link to a file of ours under
// a name the writes used to take for their new files. No write may follow it.
TEST_F(ReplacementFileTest, PlantedLinksAreNeverFollowed) {
    const Bytes original = sampleDirectoryFile();
    const fs::path victim = m_dir.write("victim", Bytes{'m', 'i', 'n', 'e'});
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::string> planted{
        "town.qd.tmp", "town.qd." + pid + ".tmp", "town.qd." + pid + ".tmp.new", "town.qd.new",
        "$$$.$$$",
    };
    for (const std::string& name : planted) {
        fs::create_symlink(victim, m_dir.path() / name);
    }
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const fs::path file = m_dir.write("town.qd", original);

        ASSERT_TRUE(operation.run(file, systemFiles()));

        EXPECT_TRUE(loadDirectory(file).usable());
    }
    EXPECT_TRUE(isFolderWritable(m_dir.path()));

    EXPECT_EQ(text(test::readWholeFile(victim)), "mine");
    // The links themselves must survive too: a write that removed or replaced one of them would
    // leave the victim intact and still be noticed here.
    for (const std::string& name : planted) {
        EXPECT_EQ(fs::read_symlink(m_dir.path() / name), victim) << name;
    }
}

TEST_F(ReplacementFileTest, ExclusiveCreateRefusesAnExistingNameOrLink) {
    const fs::path victim = m_dir.write("victim", Bytes{'m', 'i', 'n', 'e'});
    const fs::path link = m_dir.path() / "link";
    const fs::path dangling = m_dir.path() / "dangling";
    fs::create_symlink(victim, link);
    fs::create_symlink(m_dir.path() / "nothing", dangling);
    for (const fs::path& name : {victim, link, dangling}) {
        SCOPED_TRACE(name);
        File file;
        const Status status = file.createNew(name, 0600, name);
        EXPECT_FALSE(status);
        EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(text(test::readWholeFile(victim)), "mine");
    EXPECT_FALSE(fs::exists(m_dir.path() / "nothing"));
}

#endif

TEST_F(ReplacementFileTest, FolderWriteTestLeavesNothingBehind) {
    EXPECT_TRUE(isFolderWritable(m_dir.path()));
    EXPECT_TRUE(contents(m_dir.path()).empty());
    EXPECT_FALSE(isFolderWritable(m_dir.path() / "absent"));
}

// A full disk is reported as such, naming the user's file (or its backup) and never a name of
// the new file beside it; the file stays as it was and nothing is left behind.
TEST_F(ReplacementFileTest, FullDiskNamesTheReasonAndTheUsersFile) {
    const Bytes original = sampleDirectoryFile();
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const fs::path file = m_dir.write("town.qd", original);
        const fs::path backup = m_dir.path() / "town.~qd";
        int failures = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            ASSERT_LT(n, 30) << "the write never gets through";
            test::FailingFiles files(n, ENOSPC);
            const WriteResult status = operation.run(file, files);
            if (!files.failed()) {
                ASSERT_TRUE(status) << status.reason();
                break;
            }
            if (status) {  // only the folder sync after the move failed: the move stands
                m_dir.write("town.qd", original);
                fs::remove(backup);
                continue;
            }
            ++failures;
            const Failure& reason = status.reason();
            EXPECT_EQ(reason.error, ENOSPC) << reason;
            EXPECT_TRUE(reason.path == file || reason.path == backup) << reason;
            EXPECT_THAT(reason.path.string() + reason.other.string(), Not(HasSubstr(".tmp")));
            if (!operation.inPlace) {
                EXPECT_EQ(test::readWholeFile(file), original);
            }
            m_dir.write("town.qd", original);
            fs::remove(backup);
        }
        EXPECT_GT(failures, 0);
        const std::vector<fs::path> expected = operation.keepsBackup
                                                   ? std::vector<fs::path>{"town.qd", "town.~qd"}
                                                   : std::vector<fs::path>{"town.qd"};
        EXPECT_EQ(contents(m_dir.path()), expected);
        fs::remove(backup);
    }
}

// A move over the file that fails, as on Windows while another program holds the file, leaves
// it byte for byte as it was and nothing beside it; a backup that was there stays too.
// Optimisation's own test sees to the backup it makes.
TEST_F(ReplacementFileTest, FailedMoveKeepsTheFile) {
    const Bytes original = sampleDirectoryFile();
    const Bytes otherBackup{'o', 'l', 'd', 'e', 'r'};
    for (const Operation& operation : operations()) {
        if (operation.inPlace || operation.keepsBackup) {
            continue;
        }
        SCOPED_TRACE(operation.name);
        const fs::path file = m_dir.write("town.qd", original);
        const fs::path backup = m_dir.write("town.~qd", otherBackup);
        test::FailingFiles files(test::FailingFiles::kNever);
        files.failMovesOnto(file, EACCES);

        const WriteResult status = operation.run(file, files);

        EXPECT_FALSE(status);
        EXPECT_EQ(status.reason().path, file);
        EXPECT_EQ(status.reason().error, EACCES);
        EXPECT_EQ(test::readWholeFile(file), original);
        EXPECT_EQ(test::readWholeFile(backup), otherBackup);
        EXPECT_EQ(contents(m_dir.path()), (std::vector<fs::path>{"town.qd", "town.~qd"}));
    }
}

// What failed is named: the lock file beside the directory file, or the folder where the new
// file could not be created.
TEST_F(ReplacementFileTest, FailuresNameTheFileAndWhatCouldNotBeCreated) {
    const fs::path file = m_dir.path() / "absent" / "x.qd";
    const Failure lock = createDirectoryFile(file, {}).reason();
    EXPECT_EQ(lock.kind, FailureKind::LockNotOpened);
    EXPECT_EQ(lock.path, file);
    EXPECT_EQ(lock.other, fs::path(file.string() + ".lock"));
    EXPECT_EQ(lock.error, ENOENT);

    test::FailingFiles full(1, ENOSPC);
    const Failure created = createDirectoryFile(m_dir.path() / "x.qd", {}, full).reason();
    EXPECT_EQ(created.kind, FailureKind::NoNewFile);
    EXPECT_EQ(created.path, m_dir.path() / "x.qd");
    EXPECT_EQ(created.other, m_dir.path());
    EXPECT_EQ(created.error, ENOSPC);
}

TEST_F(ReplacementFileTest, CopyOfALargeFileIsExact) {
    // Several MiB plus an odd remainder, so a copy made in blocks must also get a short last block
    // right.
    Bytes large(3 * (std::size_t{1} << 20) + 12345);
    for (std::size_t i = 0; i < large.size(); ++i) {
        large[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    }
    const fs::path file = m_dir.write("large.bin", large);
    ReplacementFile copy;
    ASSERT_TRUE(copy.createCopy(file));
    // Writing at the old size appends, which also shows that the copy can be changed before it is
    // committed.
    ASSERT_TRUE(copy.file().writeAt(large.size(), Bytes{1, 2}));
    ASSERT_TRUE(copy.commit());

    large.insert(large.end(), {1, 2});
    EXPECT_EQ(test::readWholeFile(file), large);
    EXPECT_EQ(contents(m_dir.path()), std::vector<fs::path>{"large.bin"});
}

TEST_F(ReplacementFileTest, AbandonedNewFileIsRemoved) {
    const fs::path file = m_dir.write("town.qd", Bytes{'o', 'l', 'd'});
    {
        ReplacementFile abandoned;
        ASSERT_TRUE(abandoned.create(file));
        ASSERT_TRUE(abandoned.file().writeAt(0, Bytes{'n', 'e', 'w'}));
        // Until it is committed, the new file lies beside the old one under a name of its own.
        // Leaving the block without commit() must remove it through the destructor.
        EXPECT_EQ(contents(m_dir.path()).size(), 2U);
    }
    EXPECT_EQ(contents(m_dir.path()), std::vector<fs::path>{"town.qd"});
    EXPECT_EQ(text(test::readWholeFile(file)), "old");
}

}  // namespace
}  // namespace qd
