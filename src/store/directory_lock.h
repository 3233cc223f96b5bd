#pragma once

// One writer at a time for a directory file. Every write of it holds this lock for its whole
// length. The file itself is replaced by renames, so the lock lives on a file beside it,
// NAME.qd.lock, which is never removed: an open file description lock (POSIX) or a byte-range
// lock (Windows) on it, held by an open file, so that two opens in one process exclude each
// other as two processes do, and released by the system when the holder ends in any way.
//
// Within one process a lock already held is taken again at once (nested), so that a command
// that loads, changes and writes inside the lock can call writers that take it themselves.

#include <filesystem>
#include <string>

#include "store/write_outcome.h"

namespace qd {

class DirectoryLock {
public:
    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    bool held() const { return !m_key.empty(); }
    void release();

    // Takes the lock of `file` (followed through symbolic links), waiting a short while when
    // another writer holds it: Written when taken, else Busy or Failed with the message. A
    // writer taking it first removes the temporary files left beside the file by killed writes.
    static WriteResult acquire(const std::filesystem::path& file, DirectoryLock& out);

private:
    std::string m_key;  // the lock file, as the process's table of held locks knows it
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    int m_descriptor = -1;
#endif
};

// The lock file of the directory file `file`, already followed through symbolic links.
std::filesystem::path lockPath(const std::filesystem::path& file);

}  // namespace qd
