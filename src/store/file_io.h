#pragma once

// Plain file access for the directory operations. Every failure becomes a Status carrying the
// action, the file and the system's error number; nothing throws.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "store/file_system.h"
#include "store/status.h"

namespace qd {

class File {
public:
    // No mode creates or truncates a file by name: new files come from createNew.
    using Mode = OpenMode;

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Opening, writes, syncs and closing go through `files`. Anything but a regular file (a
    // folder, a FIFO, a socket, a device) is refused without waiting on it.
    Status open(const std::filesystem::path& path, Mode mode, FileSystem& files = systemFiles());
    // Creates `path` for reading and writing by an exclusive create: when a file or a symbolic
    // link of that name exists, it fails (EEXIST) instead of following or truncating it.
    // `permissions` are the bits asked of the system, less the umask. Messages name `shownAs`.
    Status createNew(const std::filesystem::path& path, unsigned permissions,
                     const std::filesystem::path& shownAs, FileSystem& files = systemFiles());
    bool isOpen() const { return m_file != nullptr; }
    // Takes an exclusive lock on the whole open file without waiting; false when another open
    // of it holds one. Closing releases it. Always true on Windows, where an open file cannot
    // be removed anyway.
    bool tryLock();
    // The file that messages name.
    const std::filesystem::path& path() const { return m_path; }

    Status size(std::uint64_t& out);
    // Reads exactly bytes.size() bytes at offset; a short read is an error.
    Status readAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
    Status writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    Status truncate(std::uint64_t length);
    // Gives the file the permission bits of `original` and, where the process may set it, its
    // group. When the group stays another, the group's bits are left out, so that the file is
    // never open to more users than `original` is. Does nothing on Windows.
    Status matchPermissions(const std::filesystem::path& original);
    // Flushes to the device, so that a file about to replace another is complete on disk.
    Status sync();
    Status close();

private:
    Status error(FileAction action) const;
    Status failed(FileAction action, int code) const;
    void release();

    std::FILE* m_file = nullptr;
    FileSystem* m_files = &systemFiles();
    std::filesystem::path m_path;
};

#ifndef _WIN32
// What a file of the type in `mode` (st_mode) is.
FileKind fileKind(unsigned mode);
// The refusal of a file that is not a regular file where one is read or written: a FIFO would
// block every read, a device never end.
Status notRegularFile(const std::filesystem::path& path, unsigned mode);
#endif

// Reads a little-endian int32 at offset.
Status readInt32At(File& file, std::uint64_t offset, std::int32_t& out);

// Refuses, naming the file and the reason, a file that this user may not write: one without any
// write permission (read-only, which binds the administrator too), one the system would not let
// this user open for writing, and, when it is to be `Replaced`, one owned by another user (its
// replacement would belong to this user). Nothing is changed.
enum class Rewrite { InPlace, Replaced };
Status checkMayWrite(const std::filesystem::path& path, Rewrite rewrite,
                     const std::filesystem::path& shownAs = {});

// Moves `from` onto `to`, replacing it. Messages name `shownAs` (by default `to`).
Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::filesystem::path& shownAs = {}, FileSystem& files = systemFiles());

// The file that `path` ends at when symbolic links are followed: `path` itself when it is no
// link, the last link's target (which need not exist) otherwise. Links that go round in a circle
// are an error.
Status followLinks(const std::filesystem::path& path, std::filesystem::path& out);

// Creates a new file in `folder` under a name of its own, `stem` + "." + six random characters
// + ".tmp", by an exclusive create, and locks it while it is open, so that a temporary file
// nobody holds is known to be left over; a name that is taken, by a file or a link, is never
// opened but passed over for another. `created` receives the name. A failure names the folder
// and `shownAs`, the file the new one was for.
Status createUniqueFile(const std::filesystem::path& folder, const std::string& stem,
                        unsigned permissions, const std::filesystem::path& shownAs, File& file,
                        std::filesystem::path& created, FileSystem& files = systemFiles());

// Gives the file `existing` a second name in `folder` under a name of its own, as createUniqueFile
// names them, so that one left behind is removed with the other stale temporary files; a name
// that is taken is passed over for another. `created` receives the name. A failure names
// `shownAs` and leaves errno at the system's error number.
Status linkUniqueName(const std::filesystem::path& existing, const std::filesystem::path& folder,
                      const std::string& stem, const std::filesystem::path& shownAs,
                      std::filesystem::path& created, FileSystem& files = systemFiles());

// Removes the temporary files `stem`.*.tmp in `folder` that no open file holds: left by writes
// that were killed. Only a writer holding the directory's lock calls this.
void removeStaleTemporaryFiles(const std::filesystem::path& folder, const std::string& stem);

// True when a file can be created in the folder (the write test of loading and start-up). The
// test file is created exclusively under a name of its own and removed again.
bool isFolderWritable(const std::filesystem::path& folder);

// Flushes the folder's list of names to the device, so that a file created or removed in it stays
// so after a power loss. Does nothing on Windows. Messages name `shownAs` (by default `folder`).
Status syncFolder(const std::filesystem::path& folder, const std::filesystem::path& shownAs = {},
                  FileSystem& files = systemFiles());

// Removes the file; a file that is not there counts as removed. Messages name `shownAs` (by
// default `path`).
Status removeFile(const std::filesystem::path& path, const std::filesystem::path& shownAs = {},
                  FileSystem& files = systemFiles());

}  // namespace qd
