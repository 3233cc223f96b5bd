/*
 * Reads bytes and little-endian integers at given offsets from memory or from an open file,
 * checking the range first and leaving an integer's output untouched when its read fails.
 */
#include "store/byte_source.h"

#include <cstring>
#include <utility>

#include "store/byte_order.h"

namespace qd {

bool ByteSource::readUint32(std::uint64_t offset, std::uint32_t& out) {
    std::uint8_t bytes[4];
    if (!read(offset, bytes)) {
        return false;
    }
    out = readLe32(bytes);
    return true;
}

bool ByteSource::readInt32(std::uint64_t offset, std::int32_t& out) {
    std::uint32_t value = 0;
    if (!readUint32(offset, value)) {
        return false;
    }
    // Keeps the bit pattern: the bytes FF FF FF FF give -1.
    out = static_cast<std::int32_t>(value);
    return true;
}

bool MemorySource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!contains(offset, out.size())) {
        return false;
    }
    // An empty span may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!out.empty()) {
        std::memcpy(out.data(), m_bytes.data() + offset, out.size());
    }
    return true;
}

Status FileSource::open(const std::filesystem::path& path, FileSystem& files) {
    if (Status status = m_file.open(path, File::Mode::Read, files); !status) {
        return status;
    }
    return m_file.size(m_size);
}

bool FileSource::read(std::uint64_t offset, std::span<std::uint8_t> out) {
    if (!contains(offset, out.size())) {
        return false;
    }
    if (out.empty()) {
        return true;
    }
    Status status = m_file.readAt(offset, out);
    // Only a failed file read is stored; a range failure returns earlier and leaves any older
    // error in place.
    if (!status) {
        m_readError = std::move(status);
        return false;
    }
    return true;
}

}  // namespace qd
