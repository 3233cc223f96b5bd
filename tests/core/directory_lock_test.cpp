// The writer lock: nested within a thread, exclusive between threads, aware of a lock file
// removed or replaced while it is held, and made only for those who may write the file.

#include "store/directory_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/failure_printer.h"
#include "core/test_files.h"

namespace qd {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

class DirectoryLockTest : public ::testing::Test {
protected:
    void SetUp() override { m_file = m_dir.write("town.qd", test::Bytes(16, 'x')); }

    // The outcome of taking the lock on another thread, without waiting.
    WriteOutcome fromAnotherThread() const {
        WriteOutcome outcome{};
        std::thread([&] {
            DirectoryLock lock;
            outcome = DirectoryLock::acquire(m_file, lock, milliseconds(0)).outcome();
        }).join();
        return outcome;
    }

    test::TempDir m_dir;
    fs::path m_file;
};

TEST_F(DirectoryLockTest, NestsWithinAThreadAndExcludesOtherThreads) {
    DirectoryLock outer;
    ASSERT_TRUE(DirectoryLock::acquire(m_file, outer));
    {
        DirectoryLock inner;
        EXPECT_TRUE(DirectoryLock::acquire(m_file, inner, milliseconds(0)));
        EXPECT_EQ(fromAnotherThread(), WriteOutcome::Busy);
    }
    // The inner hold's end leaves the outer one in force.
    EXPECT_EQ(fromAnotherThread(), WriteOutcome::Busy);
    DirectoryLock moved = std::move(outer);
    EXPECT_FALSE(outer.held());
    EXPECT_EQ(fromAnotherThread(), WriteOutcome::Busy);
    moved.release();
    EXPECT_EQ(fromAnotherThread(), WriteOutcome::Written);
}

#ifndef _WIN32  // Windows watches no lock file's name, and keeps no permission bits nor FIFOs
TEST_F(DirectoryLockTest, KnowsWhenItsLockFileWasRemovedOrReplaced) {
    for (const bool replace : {false, true}) {
        DirectoryLock lock;
        ASSERT_TRUE(DirectoryLock::acquire(m_file, lock));
        EXPECT_TRUE(lock.stillHeld());
        fs::remove(lockPath(m_file));
        if (replace) {
            m_dir.write("town.qd.lock", {});
        }
        const Status held = lock.stillHeld();
        EXPECT_FALSE(held);
        EXPECT_EQ(held.reason().kind, FailureKind::LockReplaced) << held.reason();
        EXPECT_EQ(held.reason().other, lockPath(m_file));
        // The lock no longer excludes anyone: another writer takes the new lock file.
        EXPECT_EQ(fromAnotherThread(), WriteOutcome::Written);
    }
}

TEST_F(DirectoryLockTest, LockFileIsOpenToThoseWhoMayWriteTheFile) {
    const struct {
        mode_t file;
        mode_t lock;
    } cases[] = {{0644, 0600}, {0664, 0660}, {0666, 0660}, {0444, 0600}, {0600, 0600}};
    for (const auto& c : cases) {
        fs::remove(lockPath(m_file));
        ASSERT_EQ(chmod(m_file.c_str(), c.file), 0);
        DirectoryLock lock;
        ASSERT_TRUE(DirectoryLock::acquire(m_file, lock));
        struct stat info {};
        ASSERT_EQ(stat(lockPath(m_file).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.lock) << std::oct << c.file;
    }
}

TEST_F(DirectoryLockTest, RefusesWhatIsNoRegularFileWithoutALockFileBesideIt) {
    const fs::path fifo = m_dir.path() / "pipe.qd";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(m_dir.path() / "folder.qd");
    for (const fs::path& file : {fifo, m_dir.path() / "folder.qd"}) {
        DirectoryLock lock;
        const WriteResult result = DirectoryLock::acquire(file, lock, milliseconds(0));
        EXPECT_EQ(result.outcome(), WriteOutcome::Failed) << file;
        EXPECT_EQ(result.reason().kind, FailureKind::NotRegularFile) << result.reason();
        EXPECT_FALSE(fs::exists(lockPath(file)));
    }
    ASSERT_EQ(mkfifo(lockPath(m_file).c_str(), 0600), 0);
    DirectoryLock lock;
    const WriteResult result = DirectoryLock::acquire(m_file, lock, milliseconds(0));
    EXPECT_EQ(result.outcome(), WriteOutcome::Failed);
    EXPECT_EQ(result.reason().kind, FailureKind::NotRegularFile) << result.reason();
    EXPECT_EQ(result.reason().fileKind, FileKind::Fifo);
    EXPECT_EQ(result.reason().path, lockPath(m_file));
}
#else
TEST_F(DirectoryLockTest, NameThatWindowsForbidsIsNamedAsSuch) {
    DirectoryLock lock;
    const WriteResult result = DirectoryLock::acquire(m_dir.path() / "st*r.qd", lock);
    EXPECT_EQ(result.outcome(), WriteOutcome::Failed);
    EXPECT_EQ(result.reason().kind, FailureKind::ForbiddenName) << result.reason();
}
#endif

}  // namespace
}  // namespace qd
