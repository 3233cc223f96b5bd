/*
 * Takes a fingerprint of a directory file and classes the difference between two of them.
 * readFileStamp gets the change-block offset, checksums the frame around the base data, then
 * everything from that offset to the end. The base data itself is not read, so the cost grows with
 * the change block and not with the base.
 */
#include "store/file_stamp.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "store/file_offsets.h"
#include "store/format.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

std::uint32_t crc(std::uint32_t running, std::span<const std::uint8_t> bytes) {
    return static_cast<std::uint32_t>(
        crc32(running, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The header's width slots as they lie in the file; the header scramble is a positional XOR,
// so these bytes depend on the widths alone.
constexpr std::size_t kWidthsInFile =
    format::kHeaderFileOffset + format::header::kResidentialWidths;
// 352 - 288 = 64 bytes: both width tables, which lie side by side. In the file they are bytes 292
// to 355.
constexpr std::size_t kWidthsLength =
    format::header::kRestoreMark - format::header::kResidentialWidths;

Status baseChecksum(File& file, std::uint64_t changeBlockOffset, std::uint32_t& out) {
    BaseFrame frame;
    if (Status s = readBaseFrame(file, changeBlockOffset, frame); !s) {
        return s;
    }
    // Zeros replace the widths in the copy in memory, so files that differ only there get the same
    // checksum.
    std::fill_n(frame.front.begin() + kWidthsInFile, kWidthsLength, 0);
    // The result for the front is the starting value for the trailer, which makes one checksum
    // over 740 + 8 bytes.
    out = crc(crc(crc32(0, nullptr, 0), frame.front), frame.trailer);
    return Status::success();
}

// Reads in parts to bound the memory: 2.5 MiB takes three reads of 1, 1 and 0.5 MiB. A length of 0
// skips the loop and leaves the checksum's starting value.
Status changeChecksum(File& file, std::uint64_t from, std::uint64_t length, std::uint32_t& out) {
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(length, kChunk)));
    out = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    for (std::uint64_t done = 0; done < length;) {
        const auto part = std::span(buffer).first(
            static_cast<std::size_t>(std::min<std::uint64_t>(length - done, buffer.size())));
        if (Status s = file.readAt(from + done, part); !s) {
            return s;
        }
        out = crc(out, part);
        done += part.size();
    }
    return Status::success();
}

}  // namespace

bool FileStamp::hasChangeBlock() const {
    return changeLength >= format::kMinChangeRegion;
}

Status readFileStamp(File& file, const fs::path& shownAs, FileStamp& out) {
    FileStamp stamp;
    std::uint64_t size = 0;
    if (Status s = readChangeBlockOffset(file, shownAs, stamp.changeBlockOffset); !s) {
        return s;
    }
    if (Status s = file.size(size); !s) {
        return s;
    }
    if (Status s = baseChecksum(file, stamp.changeBlockOffset, stamp.base); !s) {
        return s;
    }
    // Relies on readChangeBlockOffset having refused an offset beyond the end of the file;
    // otherwise this would wrap.
    stamp.changeLength = size - stamp.changeBlockOffset;
    if (Status s =
            changeChecksum(file, stamp.changeBlockOffset, stamp.changeLength, stamp.changeChecksum);
        !s) {
        return s;
    }
    // Set last, and copied out only now, so a failed read leaves the caller's stamp untouched.
    stamp.known = true;
    out = stamp;
    return Status::success();
}

FileStamp fileStampOf(const fs::path& path) {
    FileStamp stamp;
    File file;
    if (file.open(path, File::Mode::Read)) {
        // The status is dropped on purpose: after a failure the stamp still has known == false,
        // which is the answer.
        readFileStamp(file, path, stamp);
    }
    return stamp;
}

// The base is tested first, since a changed base outweighs a changed block. A tail going from 200
// bytes to 4 gives Base, because the block is gone; from 4 to 200 gives ChangeBlock.
StampChange compareStamps(const FileStamp& loaded, const FileStamp& now) {
    if (!loaded.known) {
        return StampChange::None;
    }
    // A restore leaves the base as it was and only takes the change block away.
    if (!now.known || now.changeBlockOffset != loaded.changeBlockOffset ||
        now.base != loaded.base || (loaded.hasChangeBlock() && !now.hasChangeBlock())) {
        return StampChange::Base;
    }
    if (now.changeLength != loaded.changeLength || now.changeChecksum != loaded.changeChecksum) {
        return StampChange::ChangeBlock;
    }
    return StampChange::None;
}

}  // namespace qd
