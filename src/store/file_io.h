#pragma once

// Plain file access for the directory operations. Every failure becomes a Status carrying the
// system's description of the error; nothing throws.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "store/status.h"

namespace qd {

class File {
public:
    enum class Mode { Read, ReadWrite, CreateTruncate };

    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    Status open(const std::filesystem::path& path, Mode mode);
    bool isOpen() const { return m_file != nullptr; }

    Status size(std::uint64_t& out);
    // Reads exactly bytes.size() bytes at offset; a short read is an error.
    Status readAt(std::uint64_t offset, std::span<std::uint8_t> bytes);
    Status writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    Status truncate(std::uint64_t length);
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

// Moves `from` onto `to`, replacing it.
Status replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// True when a file can be created in the folder (the write test of loading and start-up).
bool isFolderWritable(const std::filesystem::path& folder);

// Test hook: the n-th write, sync, truncate or rename from now fails (n = 0 disables it).
void failIoOperationAfter(int n);

}  // namespace qd
