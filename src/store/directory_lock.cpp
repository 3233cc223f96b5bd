#include "store/directory_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX  // the mingw run time defines it already
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "store/file_io.h"
#include "store/path_text.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr char kLockSuffix[] = ".lock";
constexpr auto kLockRetry = std::chrono::milliseconds(25);

#ifdef _WIN32
using Handle = void*;
#else
using Handle = int;
#endif

Failure lockFailure(const fs::path& shownAs, const fs::path& lockFile, int code) {
    return {.kind = FailureKind::LockNotOpened, .path = shownAs, .other = lockFile, .error = code};
}

struct Attempt {
    enum Kind { Taken, Busy, Moved, Failed } kind;
    Failure reason;  // why it failed
    Handle handle{};
};

#ifdef _WIN32
// The errno that names the reason of a failed CreateFileW, as the C run time's own calls
// would set it.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_CURRENT_DIRECTORY:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EBUSY;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

Failure windowsFailure(const fs::path& shownAs, const fs::path& lockFile, DWORD error) {
    if (error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME || error == ERROR_DIRECTORY) {
        return {.kind = FailureKind::ForbiddenName, .path = shownAs, .other = lockFile};
    }
    return lockFailure(shownAs, lockFile, errnoOf(error));
}

Attempt openAndLock(const fs::path& lockFile, const fs::path& shownAs, const fs::path&) {
    HANDLE opened = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return {Attempt::Failed, windowsFailure(shownAs, lockFile, GetLastError())};
    }
    OVERLAPPED whole{};
    if (LockFileEx(opened, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole)) {
        return {Attempt::Taken, {}, opened};
    }
    const DWORD error = GetLastError();
    CloseHandle(opened);
    if (error == ERROR_LOCK_VIOLATION) {
        return {Attempt::Busy, {}};
    }
    return {Attempt::Failed, windowsFailure(shownAs, lockFile, error)};
}

void closeLock(Handle handle) {
    CloseHandle(static_cast<HANDLE>(handle));
}

bool isAtPath(Handle, const fs::path&) {
    return true;  // an open file cannot be replaced there
}

Status checkLockable(const fs::path&, const fs::path&) {
    return Status::success();
}
#else
// Those who may write the directory file may take its lock, and no one else: a lock file that
// every reader could open would let any of them keep all writers out. The owner always may, as
// they may make the file writable; the lock file belongs to the file's owner and group where
// this user may give it them.
void giveModeOf(int descriptor, const fs::path& directoryFile) {
    struct stat info {};
    if (::stat(directoryFile.c_str(), &info) != 0) {
        return;  // a new file: the lock stays this user's alone
    }
    // Where the owner cannot be given, the group alone; where neither can, this user's group
    // stays, and the group bits below follow the group the lock file has.
    [[maybe_unused]] const bool given =
        fchown(descriptor, info.st_uid, info.st_gid) == 0 ||
        fchown(descriptor, static_cast<uid_t>(-1), info.st_gid) == 0;
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat own {};
    if ((info.st_mode & S_IWGRP) != 0 && fstat(descriptor, &own) == 0 &&
        own.st_gid == info.st_gid) {
        mode |= S_IRGRP | S_IWGRP;
    }
    fchmod(descriptor, mode);
}

// O_NONBLOCK: a FIFO planted under the lock file's name must not hang the writer.
int openLockFile(const fs::path& lockFile, const fs::path& directoryFile) {
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    const int created = ::open(lockFile.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (created >= 0) {
        giveModeOf(created, directoryFile);
        return created;
    }
    if (errno != EEXIST) {
        return -1;
    }
    return ::open(lockFile.c_str(), kFlags);
}

// True when the open lock file is still the file of that name: not removed, nor replaced.
bool isAtPath(int descriptor, const fs::path& lockFile) {
    struct stat opened {};
    struct stat named {};
    return fstat(descriptor, &opened) == 0 && ::lstat(lockFile.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

Attempt openAndLock(const fs::path& lockFile, const fs::path& shownAs,
                    const fs::path& directoryFile) {
    const int descriptor = openLockFile(lockFile, directoryFile);
    if (descriptor < 0) {
        return {Attempt::Failed, lockFailure(shownAs, lockFile, errno)};
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return {Attempt::Failed, notRegularFile(lockFile, info.st_mode).reason()};
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(descriptor, F_OFD_SETLK, &lock) != 0) {
        const int code = errno;
        ::close(descriptor);
        if (code == EAGAIN || code == EACCES) {
            return {Attempt::Busy, {}};
        }
        return {Attempt::Failed, lockFailure(shownAs, lockFile, code)};
    }
    // Locked after the name was removed or given to another file: that lock excludes no one.
    if (!isAtPath(descriptor, lockFile)) {
        ::close(descriptor);
        return {Attempt::Moved, {}};
    }
    return {Attempt::Taken, {}, descriptor};
}

void closeLock(Handle handle) {
    ::close(handle);
}

// A FIFO, folder or device is no directory file; its lock would only leave a file beside it.
Status checkLockable(const fs::path& target, const fs::path& shownAs) {
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        return notRegularFile(shownAs, info.st_mode);
    }
    return Status::success();
}
#endif

// The locks this thread holds, by lock file; a nested take shares the hold.
thread_local std::map<std::string, std::weak_ptr<const DirectoryLock::Hold>> t_held;

}  // namespace

struct DirectoryLock::Hold {
    Hold(fs::path lockFile, fs::path shownAs, Handle handle)
        : lockFile(std::move(lockFile)), shownAs(std::move(shownAs)), handle(handle) {}
    ~Hold() { closeLock(handle); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    fs::path lockFile;
    fs::path shownAs;
    Handle handle;
};

// Appends to the full name instead of replacing the extension: "a.qd" gives "a.qd.lock".
fs::path lockPath(const fs::path& file) {
    fs::path path = file;
    path += kLockSuffix;
    return path;
}

WriteResult DirectoryLock::acquire(const fs::path& file, DirectoryLock& out,
                                   std::chrono::milliseconds wait) {
    out.release();
    fs::path target;
    if (Status s = followLinks(file, target); !s) {
        return s;
    }
    if (Status s = checkLockable(target, file); !s) {
        return s;
    }
    const fs::path lockFile = lockPath(target);
    std::error_code ec;
    const fs::path absolute = fs::weakly_canonical(lockFile, ec);
    const std::string key = utf8FromPath(ec ? lockFile : absolute);
    std::erase_if(t_held, [](const auto& entry) { return entry.second.expired(); });
    if (auto nested = t_held[key].lock()) {
        out.m_hold = std::move(nested);
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const Attempt attempt = openAndLock(lockFile, file, target);
        if (attempt.kind == Attempt::Taken) {
            auto hold = std::make_shared<const Hold>(lockFile, file, attempt.handle);
            t_held[key] = hold;
            out.m_hold = std::move(hold);
            removeStaleTemporaryFiles(target.parent_path(), utf8FromPath(target.filename()));
            return {};
        }
        if (attempt.kind == Attempt::Failed) {
            return Status::failure(attempt.reason);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return {WriteOutcome::Busy, file};
        }
        if (attempt.kind == Attempt::Busy) {
            std::this_thread::sleep_for(kLockRetry);
        }
    }
}

Status DirectoryLock::stillHeld() const {
    if (m_hold == nullptr || isAtPath(m_hold->handle, m_hold->lockFile)) {
        return Status::success();
    }
    return Status::failure(
        {.kind = FailureKind::LockReplaced, .path = m_hold->shownAs, .other = m_hold->lockFile});
}

}  // namespace qd
