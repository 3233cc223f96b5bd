/*
 * Estimates what optimising would gain, and rewrites a directory file from its stores under the
 * writer lock. optimiseDirectory first lets catchUp take in what others saved, then chooses the
 * header, writes a ReplacementFile and commits it with a backup. One result runs through these
 * steps, and its status gates each next one, so a failure before the commit skips it. catchUp must
 * come first, because it can change both the file the header is read from and the stores that are
 * written.
 */
#include "store/optimiser.h"

#include <charconv>
#include <chrono>
#include <random>
#include <system_error>

#include "store/directory_lock.h"
#include "store/file_io.h"
#include "store/file_offsets.h"
#include "store/file_stamp.h"
#include "store/format.h"
#include "store/messages.h"
#include "store/path_text.h"
#include "store/replacement_file.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// Fixed notation with a point, padded on the left to `width`; independent of the C locale.
std::string fixedText(double value, int decimals, std::size_t width) {
    char buffer[400];  // room for any finite double in fixed notation
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating zero, so the text ends at result.ptr. With 1.5, one decimal
    // and width 4 this gives " 1.5"; longer text is never cut.
    std::string text(buffer, result.ptr);
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

std::string speedUpText(double speedUp) {
    // The choice is made before rounding: 1.96 is below 2 and gives " 2.0", while 2 itself gives "
    // 2".
    return speedUp >= 2 ? fixedText(speedUp, 0, 3) : fixedText(speedUp, 1, 4);
}

// The header of the file when it is sound; otherwise the loaded one, which is, and which is
// enough since the whole file is written anew.
DirectoryHeader headerForNewFile(const fs::path& path, const DirectoryHeader& loaded) {
    File file;
    std::uint64_t changeBlockOffset = 0;
    std::uint64_t headerPosition = 0;
    DirectoryHeader::Image image{};
    // The order is fixed: each read needs the offset found by the one before it, and the first
    // failure falls through to the loaded header.
    if (file.open(path, File::Mode::Read) && readChangeBlockOffset(file, path, changeBlockOffset) &&
        readHeaderPosition(file, path, changeBlockOffset, headerPosition) &&
        file.readAt(headerPosition, image)) {
        DirectoryHeader stored = DirectoryHeader::fromScrambled(image);
        if (stored.isIntact()) {
            return stored;
        }
    }
    return loaded;
}

// A fresh stamp from a clock-seeded generator, never the previous one, so that a change block
// of the previous base data can never pass for one of the new.
std::uint32_t freshVersionStamp(std::uint32_t previous) {
    std::mt19937 generator(
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Both ends are included, so 0 is a possible stamp too.
    std::uniform_int_distribution<std::uint32_t> draw(0, format::kMaxVersionStamp);
    std::uint32_t stamp = draw(generator);
    while (stamp == previous) {
        stamp = draw(generator);
    }
    return stamp;
}

fs::path backupPath(const fs::path& path) {
    fs::path backup = path;
    // Only the last extension is replaced: "a.b.c" keeps "a.b" and takes the backup extension
    // after it.
    backup.replace_extension(format::kBackupExtension);
    return backup;
}

}  // namespace

OptimisationEstimate estimateOptimisation(const Directory& directory) {
    OptimisationEstimate estimate;
    estimate.records =
        directory.residential.store.countRecords() + directory.organisation.store.countRecords();
    estimate.changes = directory.changeCount();
    estimate.defined = estimate.records > 0;
    // Without records the texts stay empty and the quotients 0, but the change count is already
    // filled in.
    if (!estimate.defined) {
        return estimate;
    }
    const auto records = static_cast<double>(estimate.records);
    const auto changes = static_cast<double>(estimate.changes);
    // With 1000 records and 100 changes this is (1000 + 1100) / 1000 = 2.1, shown as "  2", and
    // memory is 1.1, shown as " 1.1". Both are 1 without changes. Integer operands would drop the
    // fraction.
    estimate.speedUp = (records + 11 * changes) / records;
    estimate.memory = (records + changes) / records;
    estimate.speedUpText = speedUpText(estimate.speedUp);
    estimate.memoryText = fixedText(estimate.memory, 1, 4);
    return estimate;
}

namespace {

OptimisationResult notOptimised(const WriteResult& write) {
    OptimisationResult result;
    result.outcome = write.outcome();
    // Busy and BaseRebuilt become a failure status as well, since optimiseDirectory looks at the
    // status alone to decide whether to stop.
    result.status = Status::failure(write.message());
    return result;
}

// Inside the lock: the directory in memory brought up to what other programs saved since it
// was loaded, or the reason why it cannot be.
OptimisationResult catchUp(const fs::path& path, Directory& directory, FileSystem& files) {
    OptimisationResult result;
    switch (compareStamps(directory.fileStamp, fileStampOf(path))) {
        case StampChange::Base:
            return notOptimised(
                {WriteOutcome::BaseRebuilt, messages::english::baseRebuilt(utf8FromPath(path))});
        case StampChange::ChangeBlock: {
            const WriteResult saved = saveChanges(path, directory, files);
            result.reloaded = saved.outcome() == WriteOutcome::Merged;
            if (!saved) {
                OptimisationResult failed = notOptimised(saved);
                // notOptimised starts from a new result with reloaded false, so the flag is
                // carried over by hand; otherwise the caller would go on showing old contents.
                failed.reloaded = result.reloaded;
                return failed;
            }
            result.outcome = saved.outcome();
            break;
        }
        case StampChange::None:
            break;
    }
    return result;
}

}  // namespace

OptimisationResult optimiseDirectory(const fs::path& path, Directory& directory,
                                     const ColumnWidths& residentialWidths,
                                     const ColumnWidths& organisationWidths,
                                     const std::function<void(OptimisationStage)>& stage,
                                     FileSystem& files) {
    // Declared before newFile and therefore destroyed after it, so the lock object outlives the
    // replacement file on every return.
    DirectoryLock lock;
    if (WriteResult locked = DirectoryLock::acquire(path, lock); !locked) {
        return notOptimised(locked);
    }
    OptimisationResult result = catchUp(path, directory, files);
    if (!result.status) {
        return result;
    }
    DirectoryHeader header = headerForNewFile(path, directory.header);
    setColumnWidths(header, header, residentialWidths, organisationWidths);
    if (header.restoreMark().empty()) {
        header.setRestoreMark(format::kDefaultRestoreMark);
    }

    ReplacementFile newFile(files);
    result.status = newFile.create(path);
    if (result.status) {
        result.status = writeBaseFile(newFile.file(), header, directory.residential.store,
                                      directory.organisation.store,
                                      freshVersionStamp(directory.versionStamp), stage);
    }
    if (result.status) {
        // Named after destination() rather than path, which puts the backup beside a link's target
        // and not beside the link.
        result.status = newFile.commit(backupPath(newFile.destination()));
    }
    if (!result.status) {
        // The outcome may still be Written or Merged from catchUp, and write() would then report
        // no failure. reloaded is left as it is.
        result.outcome = WriteOutcome::Failed;
        return result;
    }
    result.residentialCount = directory.residential.store.countRecords();
    result.organisationCount = directory.organisation.store.countRecords();
    return result;
}

std::string optimisationDoneMessage(std::size_t residentialCount, std::size_t organisationCount) {
    return "База Оптимизирована.\r\n" + std::to_string(residentialCount) +
           " квартирных телефонов и" + "\r\n" + std::to_string(organisationCount) +
           " телефонов организаций.";
}

}  // namespace qd
