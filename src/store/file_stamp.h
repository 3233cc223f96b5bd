#pragma once

// What a program remembers of the directory file it loaded, to tell inside the writer lock
// whether another program wrote the file since: the base part (change-block offset, header and
// base-data trailer, which hold the version stamp) and the change block (length and checksum).
// The column widths are left out of the base part: storing them rewrites the header alone and
// leaves everything else valid.

#include <cstdint>
#include <filesystem>

#include "store/file_io.h"
#include "store/status.h"

namespace qd {

struct FileStamp {
    bool known = false;  // false for a directory that was not loaded from a file
    std::uint64_t changeBlockOffset = 0;
    std::uint32_t base = 0;
    std::uint64_t changeLength = 0;  // bytes from the change-block offset to the end of the file
    std::uint32_t changeChecksum = 0;

    bool hasChangeBlock() const;
    bool operator==(const FileStamp&) const = default;
};

Status readFileStamp(File& file, const std::filesystem::path& shownAs, FileStamp& out);
// The stamp of the file at `path`; not known when it cannot be read.
FileStamp fileStampOf(const std::filesystem::path& path);

enum class StampChange {
    None,         // the file is as it was loaded (or nothing is known of the loaded one)
    ChangeBlock,  // another program saved changes: they can be merged
    Base,         // another program optimised, restored or replaced the file
};

StampChange compareStamps(const FileStamp& loaded, const FileStamp& now);

}  // namespace qd
