/*
 * Finds the parts of a directory file from two stored int32 numbers: the change-block offset at
 * byte 0 and the base-data length in the trailer just in front of that offset. The offset has to
 * be read first, because the other two functions subtract from it without checking it again. A
 * number out of range gives DamagedLayout, while a failed read passes its own status on.
 */
#include "store/file_offsets.h"

#include "store/format.h"

namespace qd {

namespace {

constexpr std::uint64_t kBaseTrailerSize = format::kBaseTrailerSize;
constexpr std::uint64_t kMinChangeBlockOffset = format::kBaseDataOffset + kBaseTrailerSize;

Status damaged(const std::filesystem::path& path) {
    return Status::failure({.kind = FailureKind::DamagedLayout, .path = path});
}

}  // namespace

Status readChangeBlockOffset(File& file, const std::filesystem::path& path,
                             std::uint64_t& changeBlockOffset) {
    std::uint64_t length = 0;
    std::int32_t offset = 0;
    if (Status status = file.size(length); !status) {
        return status;
    }
    if (Status status = readInt32At(file, 0, offset); !status) {
        return status;
    }
    // An offset equal to the file length passes: the file then ends with the trailer.
    if (offset < 0 || static_cast<std::uint64_t>(offset) < kMinChangeBlockOffset ||
        static_cast<std::uint64_t>(offset) > length) {
        return damaged(path);
    }
    changeBlockOffset = static_cast<std::uint64_t>(offset);
    return Status::success();
}

Status readHeaderPosition(File& file, const std::filesystem::path& path,
                          std::uint64_t changeBlockOffset, std::uint64_t& headerPosition) {
    std::int32_t baseLength = 0;
    if (Status status = readInt32At(file, changeBlockOffset - kBaseTrailerSize, baseLength);
        !status) {
        return status;
    }
    // changeBlockOffset >= kMinChangeBlockOffset, so the subtraction below cannot wrap.
    if (baseLength < 0 || static_cast<std::uint64_t>(baseLength) < kBaseTrailerSize ||
        static_cast<std::uint64_t>(baseLength) > changeBlockOffset - format::kBaseDataOffset) {
        return damaged(path);
    }
    // At the largest length allowed this is 4: an offset of 1000 allows 260, and 1000 - 260 - 736
    // = 4.
    headerPosition =
        changeBlockOffset - static_cast<std::uint64_t>(baseLength) - format::kHeaderSize;
    return Status::success();
}

Status readBaseFrame(File& file, std::uint64_t changeBlockOffset, BaseFrame& out) {
    if (Status s = file.readAt(0, out.front); !s) {
        return s;
    }
    return file.readAt(changeBlockOffset - out.trailer.size(), out.trailer);
}

}  // namespace qd
