#pragma once

// The operations that change files, behind one interface that every writer takes, so that a
// test can fail any one of them and see what a crash or a full disk at that moment leaves.
// Opening is here too, so that a test can refuse a file to a reader such as the reload that
// follows a merged save; the reads themselves go to the system.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace qd {

enum class OpenMode { Read, ReadWrite };

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Each returns 0, or the system's error number when the operation failed.

    // Opens an existing file; never creates or truncates one.
    virtual int open(const std::filesystem::path& path, OpenMode mode, std::FILE*& out) = 0;

    // Creates `path` for reading and writing by an exclusive create: an existing name, a
    // symbolic link included, is never opened or followed (EEXIST).
    virtual int create(const std::filesystem::path& path, unsigned permissions,
                       std::FILE*& out) = 0;
    virtual int write(std::FILE* file, std::uint64_t offset,
                      std::span<const std::uint8_t> bytes) = 0;
    virtual int truncate(std::FILE* file, std::uint64_t length) = 0;
    // Flushes the file to the device.
    virtual int sync(std::FILE* file) = 0;
    // Closes the file whatever the result.
    virtual int close(std::FILE* file) = 0;
    // Moves `from` onto `to` in one step, replacing `to`.
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // A second name for an existing file.
    virtual int link(const std::filesystem::path& existing, const std::filesystem::path& name) = 0;
    // A file that is not there counts as removed.
    virtual int remove(const std::filesystem::path& path) = 0;
    // Flushes the folder's list of names to the device. Does nothing on Windows.
    virtual int syncFolder(const std::filesystem::path& folder) = 0;
};

// The operating system's files. On Windows, files are opened shared for deleting, so that a
// reader here never refuses another's move over the file, and a move refused while another
// program holds the file is tried again for about a second.
FileSystem& systemFiles();

}  // namespace qd
