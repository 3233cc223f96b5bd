#pragma once

// One writer at a time for a directory file. Every write of it holds this lock for its whole
// length. The file itself is replaced by renames, so the lock lives on a file beside it,
// NAME.qd.lock, which is never removed: an open file description lock (POSIX) or a byte-range
// lock (Windows) on it, held by an open file, so that two opens in one process exclude each
// other as two processes do, and released by the system when the holder ends in any way.
//
// A lock already held by the same thread is taken again at once (nested), so that a command that
// loads, changes and writes inside the lock can call writers that take it themselves; another
// thread of the same process waits for it as another process does.

#include <chrono>
#include <filesystem>
#include <memory>

#include "store/status.h"
#include "store/write_outcome.h"

namespace qd {

// How long a writer waits for another one before it reports the directory busy: long enough
// for a save, short enough not to look hung.
inline constexpr std::chrono::milliseconds kLockWait = std::chrono::seconds(2);

class DirectoryLock {
public:
    bool held() const { return m_hold != nullptr; }
    void release() { m_hold.reset(); }

    // Takes the lock of `file` (followed through symbolic links), waiting up to `wait` when
    // another writer holds it: Written when taken, else Busy or Failed with the reason. A
    // writer taking it first removes the temporary files left beside the file by killed writes.
    // A file there that is not a regular file is refused, and no lock file is made beside it.
    static WriteResult acquire(const std::filesystem::path& file, DirectoryLock& out,
                               std::chrono::milliseconds wait = kLockWait);

    // Whether the lock file at the path is still the one locked: a lock file that another user
    // removed (and another writer then made anew) no longer keeps other writers out, so a writer
    // checks this just before its result replaces the file. Fails, naming the file, when not.
    Status stillHeld() const;

    struct Hold;

private:
    std::shared_ptr<const Hold> m_hold;  // shared by the nested takes of one thread
};

// The lock file of the directory file `file`, already followed through symbolic links.
std::filesystem::path lockPath(const std::filesystem::path& file);

}  // namespace qd
