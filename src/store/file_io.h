#pragma once

// Plain file access for the directory operations. Every failure becomes a Status carrying the
// system's description of the error; nothing throws.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "store/status.h"

namespace qd {

class File {
public:
    // No mode creates or truncates a file by name: new files come from createNew.
    enum class Mode { Read, ReadWrite };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    Status open(const std::filesystem::path& path, Mode mode);
    // Creates `path` for reading and writing by an exclusive create: when a file or a symbolic
    // link of that name exists, it fails (EEXIST) instead of following or truncating it.
    // `permissions` are the bits asked of the system, less the umask. Messages name `shownAs`.
    Status createNew(const std::filesystem::path& path, unsigned permissions,
                     const std::filesystem::path& shownAs);
    bool isOpen() const { return m_file != nullptr; }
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
    Status error(const char* action) const;

    std::FILE* m_file = nullptr;
    std::filesystem::path m_path;
};

// Reads a little-endian int32 at offset.
Status readInt32At(File& file, std::uint64_t offset, std::int32_t& out);

// Gives the owner write permission when the file lacks it (the read-only attribute).
Status makeWritable(const std::filesystem::path& path);

// Moves `from` onto `to`, replacing it. Messages name `shownAs` (by default `to`).
Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::filesystem::path& shownAs = {});

// The file that `path` ends at when symbolic links are followed: `path` itself when it is no
// link, the last link's target (which need not exist) otherwise. Links that go round in a circle
// are an error.
Status followLinks(const std::filesystem::path& path, std::filesystem::path& out);

// Creates a new file in `folder` under a name of its own, `stem` + "." + six random characters
// + ".tmp", by an exclusive create; a name that is taken, by a file or a link, is never opened
// but passed over for another. `created` receives the name. Messages name `shownAs`.
Status createUniqueFile(const std::filesystem::path& folder, const std::string& stem,
                        unsigned permissions, const std::filesystem::path& shownAs, File& file,
                        std::filesystem::path& created);

// True when a file can be created in the folder (the write test of loading and start-up). The
// test file is created exclusively under a name of its own and removed again.
bool isFolderWritable(const std::filesystem::path& folder);

// Flushes the folder's list of names to the device, so that a file created or removed in it stays
// so after a power loss. Does nothing on Windows. Messages name `shownAs` (by default `folder`).
Status syncFolder(const std::filesystem::path& folder, const std::filesystem::path& shownAs = {});

// Removes the file; a file that is not there counts as removed. Messages name `shownAs` (by
// default `path`).
Status removeFile(const std::filesystem::path& path, const std::filesystem::path& shownAs = {});

// Test hook: the n-th create, write, sync, truncate, close, rename or remove from now fails with
// `error` (n = 0 disables it). A failing write first writes up to `keptBytes` of its bytes, as a
// crash in the middle of it would.
void failIoOperationAfter(int n, int error = EIO, std::size_t keptBytes = 0);

}  // namespace qd
