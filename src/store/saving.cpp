#include "store/saving.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/byte_order.h"
#include "store/change_merge.h"
#include "store/change_text.h"
#include "store/directory_lock.h"
#include "store/file_io.h"
#include "store/file_offsets.h"
#include "store/format.h"
#include "store/journal.h"
#include "store/loader.h"
#include "store/messages.h"
#include "store/packing.h"
#include "store/path_text.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// Stamp, plain-size hint and the packed change stream.
std::vector<std::uint8_t> changeBlock(const ChangeList& residential, const ChangeList& organisation,
                                      std::uint32_t versionStamp) {
    const std::string text = buildChangeText(residential, organisation);
    const std::vector<std::uint8_t> packed = packChangeText(text);
    // The stamp takes bytes 0 to 3 and the size of the text before packing bytes 4 to 7; the
    // packed stream starts at kChangeBlockPrefix.
    std::vector<std::uint8_t> block(format::kChangeBlockPrefix + packed.size());
    writeLe32(block.data(), versionStamp);
    writeLe32(block.data() + 4, static_cast<std::uint32_t>(text.size()));
    std::copy(packed.begin(), packed.end(), block.begin() + format::kChangeBlockPrefix);
    return block;
}

std::vector<std::uint8_t> changeBlock(const Directory& directory) {
    return changeBlock(directory.residential.changes, directory.organisation.changes,
                       directory.versionStamp);
}

void setTableWidths(DirectoryHeader& target, int columnCount, TableKind table,
                    const ColumnWidths& widths) {
    // Columns count from 1 and the array from 0, so column 8 reads widths[7]; columnCount must not
    // exceed the array's 8 entries.
    for (int column = 1; column <= columnCount; ++column) {
        target.setColumnWidth(table, column, widths[static_cast<std::size_t>(column - 1)]);
    }
}

// What every rewrite in place does first: the lock is taken, the file followed through links,
// checked for permission and freed of a save that a crash left in its journal.
WriteResult prepareInPlace(const fs::path& path, DirectoryLock& lock, fs::path& target) {
    // The lock comes first, so that recovery and all that the caller reads afterwards happen under
    // it. It lives in the caller's variable and has to stay there until the caller has finished
    // writing.
    if (WriteResult locked = DirectoryLock::acquire(path, lock); !locked) {
        return locked;
    }
    if (Status s = followLinks(path, target); !s) {
        return s;
    }
    if (Status s = checkMayWrite(target, Rewrite::InPlace, path); !s) {
        return s;
    }
    // Runs before the caller reads anything from the file, since finishing an earlier save changes
    // the change block that offsets and stamps are read from.
    recoverJournal(target);
    return Status::success();
}

// The numbers a save over another program's save gave this program's added records.
struct MergedNumbers {
    ChangeList::Renumbering residential;
    ChangeList::Renumbering organisation;
};

// The change block to write: this program's lists, or, when another program saved since
// loading, its lists with this program's own changes on top (`merged`).
WriteResult plannedChangeBlock(const fs::path& path, File& file, const Directory& directory,
                               std::uint64_t changeBlockOffset, std::vector<std::uint8_t>& block,
                               std::optional<MergedNumbers>& merged) {
    FileStamp now;
    if (Status s = readFileStamp(file, path, now); !s) {
        return s;
    }
    merged.reset();
    switch (compareStamps(directory.fileStamp, now)) {
        case StampChange::Base:
            return {WriteOutcome::BaseRebuilt, messages::english::baseRebuilt(utf8FromPath(path))};
        case StampChange::ChangeBlock: {
            ChangeList residential;
            ChangeList organisation;
            MergedNumbers numbers;
            // An unusable block of the other's is ignored by every load: nothing of it to keep.
            if (readChangeLists(file, changeBlockOffset, residential, organisation)) {
                if (!mergeOwnChanges(directory.residential.changes, residential,
                                     numbers.residential) ||
                    !mergeOwnChanges(directory.organisation.changes, organisation,
                                     numbers.organisation)) {
                    return Status::failure("Cannot save \"" + utf8FromPath(path) +
                                           "\": no record number is left for the added records");
                }
                block = changeBlock(residential, organisation, directory.versionStamp);
                merged = std::move(numbers);
                return {};
            }
            break;
        }
        case StampChange::None:
            break;
    }
    block = changeBlock(directory);
    return {};
}

// The records this table added, under the numbers the save gave them in the file.
void takeWrittenNumbers(Table& table, const ChangeList::Renumbering& written) {
    if (written.empty()) {
        return;
    }
    RecordStore& store = table.store;
    for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
        const auto record = store.recordAt(p);
        if (!record) {
            break;
        }
        if (const auto found = written.find(record->number); found != written.end()) {
            store.renumber(p, found->second);
        }
    }
    table.changes.takeWrittenNumbers(written);
    table.markChanged();
}

// After a save the directory in memory is what the file holds: merged lists and records of
// another program are loaded; otherwise the file is remembered as it is now.
WriteResult settleAfterSave(const fs::path& path, const fs::path& target, Directory& directory,
                            const std::optional<MergedNumbers>& merged, FileSystem& files) {
    if (!merged) {
        directory.fileStamp = fileStampOf(target);
        directory.residential.changes.forgetOwnChanges();
        directory.organisation.changes.forgetOwnChanges();
        return {};
    }
    LoadResult loaded = loadDirectory(path, {}, files);
    if (loaded.usable()) {
        directory = std::move(*loaded.directory);
        return {WriteOutcome::Merged, messages::english::changesMerged(utf8FromPath(path))};
    }
    // Memory lacks the other program's records. Its stamp stays, so that the next save merges
    // again, and so do its own changes, under the numbers they have in the file now.
    takeWrittenNumbers(directory.residential, merged->residential);
    takeWrittenNumbers(directory.organisation, merged->organisation);
    return {WriteOutcome::MergedNotReloaded,
            messages::english::mergedNotReloaded(utf8FromPath(path))};
}

}  // namespace

void setColumnWidths(DirectoryHeader& header, const DirectoryHeader& counts,
                     const ColumnWidths& residential, const ColumnWidths& organisation) {
    // The counts come from `counts` alone, so `header` can be one just read from the file while
    // `counts` is the one in memory.
    setTableWidths(header, counts.columnCount(TableKind::Residential), TableKind::Residential,
                   residential);
    setTableWidths(header, counts.columnCount(TableKind::Organisation), TableKind::Organisation,
                   organisation);
}

// Through a journal: a crash at any moment leaves the file with the old changes or, once the
// journal is complete, lets loading finish the save.
WriteResult saveChanges(const fs::path& path, Directory& directory, FileSystem& files) {
    DirectoryLock lock;
    fs::path target;
    if (WriteResult prepared = prepareInPlace(path, lock, target); !prepared) {
        return prepared;
    }
    Journal journal;
    std::optional<MergedNumbers> merged;
    {
        File file;
        if (Status s = file.open(target, File::Mode::Read, files); !s) {
            return s;
        }
        if (Status s = readChangeBlockOffset(file, path, journal.changeBlockOffset); !s) {
            return s;
        }
        if (Status s = readFileIdentity(file, journal.changeBlockOffset, journal.fileIdentity);
            !s) {
            return s;
        }
        if (WriteResult planned = plannedChangeBlock(
                path, file, directory, journal.changeBlockOffset, journal.changeBlock, merged);
            !planned) {
            return planned;
        }
    }
    const fs::path journalFile = journalPath(target);
    if (Status s = writeJournal(journalFile, journal, path, files); !s) {
        return s;
    }
    if (Status s = completeFromJournal(path, journalFile, journal, files); !s) {
        return s;
    }
    return settleAfterSave(path, target, directory, merged, files);
}

Status saveChanges(File& file, const Directory& directory) {
    std::uint64_t changeBlockOffset = 0;
    if (Status s = readChangeBlockOffset(file, file.path(), changeBlockOffset); !s) {
        return s;
    }
    const std::vector<std::uint8_t> block = changeBlock(directory);
    // With the offset at 1000, an old block of 300 bytes and a new one of 200, the write covers
    // 1000 to 1199 and the truncate to 1200 drops the last 100 old bytes.
    if (Status s = file.writeAt(changeBlockOffset, block); !s) {
        return s;
    }
    // No byte of an older, longer change block may stay behind the stream.
    return file.truncate(changeBlockOffset + block.size());
}

WriteResult restoreOptimisedState(const fs::path& path, const FileStamp& loaded,
                                  FileSystem& files) {
    DirectoryLock lock;
    fs::path target;
    if (WriteResult prepared = prepareInPlace(path, lock, target); !prepared) {
        return prepared;
    }
    File file;
    FileStamp now;
    if (Status s = file.open(target, File::Mode::ReadWrite, files); !s) {
        return s;
    }
    if (Status s = readFileStamp(file, path, now); !s) {
        return s;
    }
    if (compareStamps(loaded, now) == StampChange::Base) {
        return {WriteOutcome::BaseRebuilt, messages::english::baseRebuilt(utf8FromPath(path))};
    }
    if (Status s = restoreOptimisedState(file); !s) {
        return s;
    }
    return file.close();
}

Status restoreOptimisedState(File& file) {
    std::uint64_t changeBlockOffset = 0;
    if (Status s = readChangeBlockOffset(file, file.path(), changeBlockOffset); !s) {
        return s;
    }
    return file.truncate(changeBlockOffset);
}

WriteResult storeColumnWidths(const fs::path& path, DirectoryHeader& header,
                              const ColumnWidths& residential, const ColumnWidths& organisation,
                              FileSystem& files) {
    DirectoryLock lock;
    fs::path target;
    if (WriteResult prepared = prepareInPlace(path, lock, target); !prepared) {
        return prepared;
    }
    File file;
    std::uint64_t changeBlockOffset = 0;
    std::uint64_t headerPosition = 0;
    DirectoryHeader::Image image{};
    if (Status s = file.open(target, File::Mode::ReadWrite, files); !s) {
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
    // The header stored in the file, not the one in memory, is the basis of the rewrite, so its
    // fields other than the widths go back as they were read. The check precedes any change to it.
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
