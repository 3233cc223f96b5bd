#include "store/saving.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/byte_order.h"
#include "store/change_text.h"
#include "store/file_io.h"
#include "store/file_offsets.h"
#include "store/format.h"
#include "store/messages.h"
#include "store/packing.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// Stamp and plain-size hint in front of the packed change stream.
std::array<std::uint8_t, format::kChangeBlockPrefix> changeBlockPrefix(std::uint32_t stamp,
                                                                       std::size_t plainSize) {
    std::array<std::uint8_t, format::kChangeBlockPrefix> prefix{};
    writeLe32(prefix.data(), stamp);
    writeLe32(prefix.data() + 4, static_cast<std::uint32_t>(plainSize));
    return prefix;
}

void setTableWidths(DirectoryHeader& target, int columnCount, TableKind table,
                    const ColumnWidths& widths) {
    for (int column = 1; column <= columnCount; ++column) {
        target.setColumnWidth(table, column, widths[static_cast<std::size_t>(column - 1)]);
    }
}

// Opens the file for a rewrite and reads its change-block offset.
Status openAtChangeBlock(const fs::path& path, File& file, std::uint64_t& changeBlockOffset) {
    if (Status s = makeWritable(path); !s) {
        return s;
    }
    if (Status s = file.open(path, File::Mode::ReadWrite); !s) {
        return s;
    }
    return readChangeBlockOffset(file, path, changeBlockOffset);
}

}  // namespace

void setColumnWidths(DirectoryHeader& header, const DirectoryHeader& counts,
                     const ColumnWidths& residential, const ColumnWidths& organisation) {
    setTableWidths(header, counts.columnCount(TableKind::Residential), TableKind::Residential,
                   residential);
    setTableWidths(header, counts.columnCount(TableKind::Organisation), TableKind::Organisation,
                   organisation);
}

Status saveChanges(const fs::path& path, const Directory& directory) {
    const std::string text =
        buildChangeText(directory.residential.changes, directory.organisation.changes);
    const std::vector<std::uint8_t> packed = packChangeText(text);

    File file;
    std::uint64_t changeBlockOffset = 0;
    if (Status s = openAtChangeBlock(path, file, changeBlockOffset); !s) {
        return s;
    }
    const auto prefix = changeBlockPrefix(directory.versionStamp, text.size());
    if (Status s = file.writeAt(changeBlockOffset, prefix); !s) {
        return s;
    }
    const std::uint64_t streamOffset = changeBlockOffset + prefix.size();
    if (Status s = file.writeAt(streamOffset, packed); !s) {
        return s;
    }
    // No byte of an older, longer change block may stay behind the stream.
    if (Status s = file.truncate(streamOffset + packed.size()); !s) {
        return s;
    }
    return file.close();
}

Status restoreOptimisedState(const fs::path& path) {
    File file;
    std::uint64_t changeBlockOffset = 0;
    if (Status s = openAtChangeBlock(path, file, changeBlockOffset); !s) {
        return s;
    }
    if (Status s = file.truncate(changeBlockOffset); !s) {
        return s;
    }
    return file.close();
}

Status storeColumnWidths(const fs::path& path, DirectoryHeader& header,
                         const ColumnWidths& residential, const ColumnWidths& organisation) {
    File file;
    std::uint64_t changeBlockOffset = 0;
    std::uint64_t headerPosition = 0;
    DirectoryHeader::Image image{};
    if (Status s = openAtChangeBlock(path, file, changeBlockOffset); !s) {
        return s;
    }
    if (Status s = readHeaderPosition(file, path, changeBlockOffset, headerPosition); !s) {
        return s;
    }
    if (Status s = file.readAt(headerPosition, image); !s) {
        return s;
    }
    DirectoryHeader stored = DirectoryHeader::fromScrambled(image);
    if (!stored.isIntact()) {
        return Status::failure(std::string(messages::kDamagedHeaderNoSave));
    }
    setColumnWidths(stored, header, residential, organisation);
    if (Status s = file.writeAt(headerPosition, stored.scrambled()); !s) {
        return s;
    }
    if (Status s = file.close(); !s) {
        return s;
    }
    // The copy in memory follows the file only once the file holds the widths.
    setColumnWidths(header, header, residential, organisation);
    return Status::success();
}

}  // namespace qd
