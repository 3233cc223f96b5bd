#pragma once

// Where the loader reads a directory file from: a file, read block by block, or bytes already in
// memory. Reads outside the source fail instead of reaching past its end.

#include <cstdint>
#include <filesystem>
#include <span>

#include "store/file_io.h"
#include "store/status.h"

namespace qd {

class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual std::uint64_t size() const = 0;
    // Reads exactly out.size() bytes at offset; false when they do not all lie in the source or
    // the read fails.
    virtual bool read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;

    bool readUint32(std::uint64_t offset, std::uint32_t& out);
    bool readInt32(std::uint64_t offset, std::int32_t& out);
    // The error of the last read that failed for a reason other than its range.
    const Status& readError() const { return m_readError; }
    // True when `length` bytes from `offset` lie inside the source.
    bool contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= size() && length <= size() - offset;
    }

protected:
    Status m_readError = Status::success();
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint64_t size() const override { return m_bytes.size(); }
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> m_bytes;
};

class FileSource final : public ByteSource {
public:
    // Opens the file read-only, through `files`, and takes its length.
    Status open(const std::filesystem::path& path, FileSystem& files = systemFiles());

    std::uint64_t size() const override { return m_size; }
    bool read(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    File m_file;
    std::uint64_t m_size = 0;
};

}  // namespace qd
