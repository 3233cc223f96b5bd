/*
 * Gives a writer the exclusive lock of a directory file by locking a companion file next to it.
 * acquire() follows links to the real file, turns the lock file's path into a key and first looks
 * that key up in the process-wide table g_held; if it is absent, it retries openAndLock() until
 * the lock is taken, an error occurs or the wait runs out. release() counts the key down and
 * closes the handle at the last hold. Only the object that took the system lock carries the
 * handle, so nested holds have to end before it does.
 */
#include "store/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "store/file_io.h"
#include "store/messages.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr char kLockSuffix[] = ".lock";
// How long a writer waits for another one before it reports the directory busy: long enough
// for a save, short enough not to look hung.
constexpr auto kLockWait = std::chrono::seconds(2);
// With a 2 s wait this allows about 80 attempts.
constexpr auto kLockRetry = std::chrono::milliseconds(25);

// Locks this process holds, by lock file, with how often each is taken.
std::mutex g_heldMutex;
// A key stays in the map only while its count is at least 1, and access to the map goes through
// g_heldMutex.
std::map<std::string, int> g_held;

// Adds a hold only to a key already in the table; on false nothing has changed and the caller must
// get the system lock itself.
bool takeNested(const std::string& key) {
    const std::lock_guard guard(g_heldMutex);
    const auto found = g_held.find(key);
    if (found == g_held.end()) {
        return false;
    }
    ++found->second;
    return true;
}

// Called once the system lock is taken; operator[] starts a new key at 0, so the first hold counts
// 1.
void noteHeld(const std::string& key) {
    const std::lock_guard guard(g_heldMutex);
    ++g_held[key];
}

// True when this was the last hold of the key, so that the lock itself goes.
bool dropHeld(const std::string& key) {
    const std::lock_guard guard(g_heldMutex);
    const auto found = g_held.find(key);
    // The count drops inside the condition: 2 becomes 1 and the lock stays, 1 becomes 0 and the
    // entry is erased below.
    if (found == g_held.end() || --found->second > 0) {
        return false;
    }
    g_held.erase(found);
    return true;
}

WriteResult lockFailure(const fs::path& shownAs, const fs::path& lockFile, int code) {
    return {WriteOutcome::Failed, "Cannot lock \"" + shownAs.string() +
                                      "\" for writing: cannot open \"" + lockFile.string() +
                                      "\": " + std::generic_category().message(code)};
}

// Busy makes acquire() try again until its deadline, while Failed ends it at once.
enum class Attempt { Taken, Busy, Failed };

#ifdef _WIN32
using Handle = void*;

Attempt openAndLock(const fs::path& lockFile, const fs::path&, Handle& handle, int& code) {
    // Sharing is granted in full so that a second opener gets this far; the exclusion comes from
    // LockFileEx alone.
    HANDLE opened = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        code = EACCES;
        return Attempt::Failed;
    }
    OVERLAPPED whole{};
    if (LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
        handle = opened;
        return Attempt::Taken;
    }
    // Fetched before CloseHandle, which may overwrite the last error.
    const DWORD error = GetLastError();
    CloseHandle(opened);
    code = EIO;
    return error == ERROR_LOCK_VIOLATION ? Attempt::Busy : Attempt::Failed;
}

void closeLock(Handle handle) {
    CloseHandle(static_cast<HANDLE>(handle));
}
#else
using Handle = int;

// A new lock file may be opened for locking by whoever may read the directory file, whatever the
// umask of the program that happened to create it, and even while the file itself is read-only:
// a writer first takes the lock, then learns inside it whether it may write the file.
void giveModeOf(int descriptor, const fs::path& directoryFile) {
    struct stat info {};
    if (::stat(directoryFile.c_str(), &info) == 0) {
        const mode_t readers = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
        // Shifting a read bit right by one gives the write bit of the same class, which a write
        // lock needs: a directory file of mode 0640 has readers 0440 and yields 0660.
        fchmod(descriptor, readers | (readers >> 1));
    }
}

int openLockFile(const fs::path& lockFile, const fs::path& directoryFile) {
    // O_EXCL singles out the process that creates the file, so that the mode is set once, by its
    // owner; those who find it there open it below.
    const int created =
        ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (created >= 0) {
        giveModeOf(created, directoryFile);
        return created;
    }
    if (errno != EEXIST) {
        return -1;
    }
    return ::open(lockFile.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
}

Attempt openAndLock(const fs::path& lockFile, const fs::path& directoryFile, Handle& handle,
                    int& code) {
    const int descriptor = openLockFile(lockFile, directoryFile);
    if (descriptor < 0) {
        code = errno;
        return Attempt::Failed;
    }
    // Zero start and length cover the file from its beginning to its end, however long it is.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(descriptor, F_OFD_SETLK, &lock) == 0) {
        handle = descriptor;
        return Attempt::Taken;
    }
    // Saved before close, which may change errno.
    code = errno;
    ::close(descriptor);
    return code == EAGAIN || code == EACCES ? Attempt::Busy : Attempt::Failed;
}

void closeLock(Handle handle) {
    ::close(handle);
}
#endif

}  // namespace

// Appends to the full name instead of replacing the extension: "a.qd" gives "a.qd.lock".
fs::path lockPath(const fs::path& file) {
    fs::path path = file;
    path += kLockSuffix;
    return path;
}

DirectoryLock::~DirectoryLock() {
    release();
}

// The source is left with an empty key, so its destructor releases nothing and the hold is still
// counted once.
DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : m_key(std::exchange(other.m_key, {})),
#ifdef _WIN32
      m_handle(std::exchange(other.m_handle, nullptr)) {
}
#else
      m_descriptor(std::exchange(other.m_descriptor, -1)) {
}
#endif

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        release();
        m_key = std::exchange(other.m_key, {});
#ifdef _WIN32
        m_handle = std::exchange(other.m_handle, nullptr);
#else
        m_descriptor = std::exchange(other.m_descriptor, -1);
#endif
    }
    return *this;
}

void DirectoryLock::release() {
    if (m_key.empty()) {
        return;
    }
    // Emptying m_key first makes a second release() do nothing.
    if (dropHeld(std::exchange(m_key, {}))) {
#ifdef _WIN32
        if (m_handle != nullptr) {
            closeLock(std::exchange(m_handle, nullptr));
        }
#else
        if (m_descriptor >= 0) {
            closeLock(std::exchange(m_descriptor, -1));
        }
#endif
    }
}

WriteResult DirectoryLock::acquire(const fs::path& file, DirectoryLock& out) {
    // Whatever `out` held is given up first, even the same lock, and `out` stays unheld when
    // acquire() fails.
    out.release();
    fs::path target;
    if (Status s = followLinks(file, target); !s) {
        return s;
    }
    const fs::path lockFile = lockPath(target);
    std::error_code ec;
    // Different spellings of one path, such as a relative and an absolute one, must give one key,
    // or a nested call would wait for its own process.
    const fs::path absolute = fs::weakly_canonical(lockFile, ec);
    const std::string key = (ec ? lockFile : absolute).string();
    if (takeNested(key)) {
        out.m_key = key;
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (;;) {
        Handle handle{};
        int code = 0;
        const Attempt attempt = openAndLock(lockFile, target, handle, code);
        if (attempt == Attempt::Taken) {
            noteHeld(key);
            out.m_key = key;
#ifdef _WIN32
            out.m_handle = handle;
#else
            out.m_descriptor = handle;
#endif
            // Done only on a fresh lock: on a nested one the outer holder may be in the middle of
            // a write.
            removeStaleTemporaryFiles(target.parent_path(), target.filename().string());
            return {};
        }
        if (attempt == Attempt::Failed) {
            return lockFailure(file, lockFile, code);
        }
        // Checked after an attempt, so the lock is tried at least once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return {WriteOutcome::Busy, messages::english::directoryBusy(file.string())};
        }
        std::this_thread::sleep_for(kLockRetry);
    }
}

}  // namespace qd
