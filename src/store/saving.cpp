#include "store/saving.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/byte_order.h"
#include "store/change_text.h"
#include "store/file_io.h"
#include "store/file_offsets.h"
#include "store/format.h"
#include "store/journal.h"
#include "store/messages.h"
#include "store/packing.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// Stamp, plain-size hint and the packed change stream.
std::vector<std::uint8_t> changeBlock(const Directory& directory) {
    const std::string text =
        buildChangeText(directory.residential.changes, directory.organisation.changes);
    const std::vector<std::uint8_t> packed = packChangeText(text);
    std::vector<std::uint8_t> block(format::kChangeBlockPrefix + packed.size());
    writeLe32(block.data(), directory.versionStamp);
    writeLe32(block.data() + 4, static_cast<std::uint32_t>(text.size()));
    std::copy(packed.begin(), packed.end(), block.begin() + format::kChangeBlockPrefix);
    return block;
}

void setTableWidths(DirectoryHeader& target, int columnCount, TableKind table,
                    const ColumnWidths& widths) {
    for (int column = 1; column <= columnCount; ++column) {
        target.setColumnWidth(table, column, widths[static_cast<std::size_t>(column - 1)]);
    }
}

// Opens the file for a rewrite in place.
Status openForRewrite(const fs::path& path, File& file) {
    if (Status s = makeWritable(path); !s) {
        return s;
    }
    return file.open(path, File::Mode::ReadWrite);
}

// Runs a rewrite of an open file on the file at `path`.
Status rewriteInPlace(const fs::path& path, const std::function<Status(File&)>& rewrite) {
    File file;
    if (Status s = openForRewrite(path, file); !s) {
        return s;
    }
    if (Status s = rewrite(file); !s) {
        return s;
    }
    return file.close();
}

}  // namespace

void setColumnWidths(DirectoryHeader& header, const DirectoryHeader& counts,
                     const ColumnWidths& residential, const ColumnWidths& organisation) {
    setTableWidths(header, counts.columnCount(TableKind::Residential), TableKind::Residential,
                   residential);
    setTableWidths(header, counts.columnCount(TableKind::Organisation), TableKind::Organisation,
                   organisation);
}

// Through a journal: a crash at any moment leaves the file with the old changes or, once the
// journal is complete, lets loading finish the save.
Status saveChanges(const fs::path& path, const Directory& directory) {
    fs::path target;
    if (Status s = followLinks(path, target); !s) {
        return s;
    }
    // A journal left by a save that failed here must not block this one.
    recoverJournal(target);

    Journal journal;
    journal.changeBlock = changeBlock(directory);
    {
        File file;
        if (Status s = file.open(target, File::Mode::Read); !s) {
            return s;
        }
        if (Status s = readChangeBlockOffset(file, path, journal.changeBlockOffset); !s) {
            return s;
        }
        if (Status s = readFileIdentity(file, journal.changeBlockOffset, journal.fileIdentity);
            !s) {
            return s;
        }
    }
    const fs::path journalFile = journalPath(target);
    if (Status s = writeJournal(journalFile, journal, path); !s) {
        return s;
    }
    return completeFromJournal(path, journalFile, journal);
}

Status saveChanges(File& file, const Directory& directory) {
    std::uint64_t changeBlockOffset = 0;
    if (Status s = readChangeBlockOffset(file, file.path(), changeBlockOffset); !s) {
        return s;
    }
    const std::vector<std::uint8_t> block = changeBlock(directory);
    if (Status s = file.writeAt(changeBlockOffset, block); !s) {
        return s;
    }
    // No byte of an older, longer change block may stay behind the stream.
    return file.truncate(changeBlockOffset + block.size());
}

Status restoreOptimisedState(const fs::path& path) {
    return rewriteInPlace(path, [](File& file) { return restoreOptimisedState(file); });
}

Status restoreOptimisedState(File& file) {
    std::uint64_t changeBlockOffset = 0;
    if (Status s = readChangeBlockOffset(file, file.path(), changeBlockOffset); !s) {
        return s;
    }
    return file.truncate(changeBlockOffset);
}

Status storeColumnWidths(const fs::path& path, DirectoryHeader& header,
                         const ColumnWidths& residential, const ColumnWidths& organisation) {
    File file;
    std::uint64_t changeBlockOffset = 0;
    std::uint64_t headerPosition = 0;
    DirectoryHeader::Image image{};
    if (Status s = openForRewrite(path, file); !s) {
        return s;
    }
    if (Status s = readChangeBlockOffset(file, path, changeBlockOffset); !s) {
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
