/*
 * Makes a save repeatable: the new change block goes into a journal beside the directory file, is
 * copied from there into the directory file, and the journal is then removed. recoverJournal takes
 * up a journal left behind and completes it, applies it in memory or discards it. The change-block
 * offset and a crc32 over the bytes around the base data tie a journal to its directory file.
 * Completing a journal changes neither, so the journal still matches after a copy that stopped
 * halfway.
 */
#include "store/journal.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "store/byte_order.h"
#include "store/directory_lock.h"
#include "store/file_offsets.h"
#include "store/format.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

using format::kJournalChecksumSize;
using format::kJournalHeaderSize;
using format::kJournalMagicSize;

// A journal holds one change block; nothing larger is read into memory.
constexpr std::uint64_t kMaxJournalSize =
    kJournalHeaderSize + format::kMaxChangeText + kJournalChecksumSize;

constexpr unsigned kJournalPermissions = 0600;

// Passing one result as `running` of the next call gives the checksum of both spans in a row, as
// readFileIdentity needs.
std::uint32_t crc(std::uint32_t running, std::span<const std::uint8_t> bytes) {
    // Spans fit zlib's uInt: callers pass at most kMaxJournalSize bytes.
    return static_cast<std::uint32_t>(
        crc32(running, bytes.data(), static_cast<uInt>(bytes.size())));
}

// The low half comes first: 0x100000002 is stored as 2 in the first four bytes and 1 in the next
// four.
void writeLe64(std::uint8_t* p, std::uint64_t v) {
    writeLe32(p, static_cast<std::uint32_t>(v));
    writeLe32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t readLe64(const std::uint8_t* p) {
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return readLe32(p) | (std::uint64_t{readLe32(p + 4)} << 32);
}

Status readJournalFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    File file;
    std::uint64_t size = 0;
    if (Status s = file.open(path, File::Mode::Read); !s) {
        return s;
    }
    if (Status s = file.size(size); !s) {
        return s;
    }
    if (size > kMaxJournalSize) {
        return Status::failure({.kind = FailureKind::JournalTooLarge, .path = path});
    }
    bytes.resize(static_cast<std::size_t>(size));
    return file.readAt(0, bytes);
}

// True when the journal was written for the directory file as it is now.
bool belongsTo(const fs::path& file, const Journal& journal) {
    File directory;
    std::uint64_t changeBlockOffset = 0;
    std::uint32_t identity = 0;
    // The order matters: readFileIdentity subtracts from the offset, so readChangeBlockOffset has
    // to check it first.
    return directory.open(file, File::Mode::Read) &&
           readChangeBlockOffset(directory, file, changeBlockOffset) &&
           changeBlockOffset == journal.changeBlockOffset &&
           readFileIdentity(directory, changeBlockOffset, identity) &&
           identity == journal.fileIdentity;
}

// The directory file as the journal's save leaves it, for a folder where it cannot be written.
Status applyInMemory(const fs::path& file, const Journal& journal,
                     std::vector<std::uint8_t>& bytes) {
    File directory;
    if (Status s = directory.open(file, File::Mode::Read); !s) {
        return s;
    }
    bytes.resize(static_cast<std::size_t>(journal.changeBlockOffset));
    if (Status s = directory.readAt(0, bytes); !s) {
        return s;
    }
    // Whatever the file holds behind the offset is left out, as it may be an old or half-written
    // change block.
    bytes.insert(bytes.end(), journal.changeBlock.begin(), journal.changeBlock.end());
    return Status::success();
}

}  // namespace

// The fields start at bytes 0 (magic), 8 (offset), 16 (identity), 20 (block length) and 28
// (block). A block of 100 bytes gives checked = 128 and a journal of 132 bytes.
std::vector<std::uint8_t> encodeJournal(const Journal& journal) {
    const std::size_t checked = kJournalHeaderSize + journal.changeBlock.size();
    std::vector<std::uint8_t> bytes(checked + kJournalChecksumSize);
    std::memcpy(bytes.data(), format::kJournalMagic, kJournalMagicSize);
    writeLe64(bytes.data() + kJournalMagicSize, journal.changeBlockOffset);
    writeLe32(bytes.data() + kJournalMagicSize + 8, journal.fileIdentity);
    writeLe64(bytes.data() + kJournalMagicSize + 12, journal.changeBlock.size());
    std::copy(journal.changeBlock.begin(), journal.changeBlock.end(),
              bytes.begin() + kJournalHeaderSize);
    writeLe32(bytes.data() + checked, crc(crc32(0, nullptr, 0), std::span(bytes).first(checked)));
    return bytes;
}

bool decodeJournal(std::span<const std::uint8_t> bytes, Journal& out) {
    // The size test stands first so that the comparison and the reads at fixed positions stay
    // within the bytes. `out` is not touched until all checks have passed.
    if (bytes.size() < kJournalHeaderSize + kJournalChecksumSize ||
        bytes.size() > kMaxJournalSize ||
        std::memcmp(bytes.data(), format::kJournalMagic, kJournalMagicSize) != 0) {
        return false;
    }
    const std::uint64_t changeBlockOffset = readLe64(bytes.data() + kJournalMagicSize);
    // The stored length has to match the real size exactly. It is compared with a difference that
    // cannot wrap, as at least 32 bytes are present here.
    const std::uint64_t blockSize = readLe64(bytes.data() + kJournalMagicSize + 12);
    // The directory file stores the offset as a non-negative int32.
    if (changeBlockOffset > static_cast<std::uint64_t>(INT32_MAX) ||
        blockSize != bytes.size() - kJournalHeaderSize - kJournalChecksumSize ||
        blockSize < format::kChangeBlockPrefix) {
        return false;
    }
    const auto checked = bytes.first(bytes.size() - kJournalChecksumSize);
    if (crc(crc32(0, nullptr, 0), checked) != readLe32(bytes.data() + checked.size())) {
        return false;
    }
    out.changeBlockOffset = changeBlockOffset;
    out.fileIdentity = readLe32(bytes.data() + kJournalMagicSize + 8);
    const auto block = checked.subspan(kJournalHeaderSize);
    out.changeBlock.assign(block.begin(), block.end());
    return true;
}

// The suffix is added to the whole name, so a.qd gives a.qd.journal.
fs::path journalPath(const fs::path& file) {
    fs::path path = file;
    path += format::kJournalSuffix;
    return path;
}

// Reads 748 bytes whatever the size of the file; the base data itself is not covered. The offset
// must have passed readChangeBlockOffset.
Status readFileIdentity(File& file, std::uint64_t changeBlockOffset, std::uint32_t& out) {
    BaseFrame frame;
    if (Status s = readBaseFrame(file, changeBlockOffset, frame); !s) {
        return s;
    }
    out = crc(crc(crc32(0, nullptr, 0), frame.front), frame.trailer);
    return Status::success();
}

// Success comes only after the contents and then the folder are synced, so the directory file may
// be overwritten once this has succeeded, not before.
Status writeJournal(const fs::path& path, const Journal& journal, const fs::path& shownAs,
                    FileSystem& files) {
    File file;
    if (Status s = file.createNew(path, kJournalPermissions, shownAs, files); !s) {
        return s;
    }
    // A journal cut short stays behind as a crash would leave it: its check fails, and the next
    // load or save discards it.
    if (Status s = file.writeAt(0, encodeJournal(journal)); !s) {
        return s;
    }
    if (Status s = file.sync(); !s) {
        return s;
    }
    if (Status s = file.close(); !s) {
        return s;
    }
    return syncFolder(path.parent_path(), shownAs, files);
}

// Each run writes the same bytes at the same offset, so a run that broke off before the journal
// was removed can be repeated from the start.
Status completeFromJournal(const fs::path& file, const fs::path& path, const Journal& journal,
                           FileSystem& files) {
    File directory;
    if (Status s = directory.open(file, File::Mode::ReadWrite, files); !s) {
        return s;
    }
    if (Status s = directory.writeAt(journal.changeBlockOffset, journal.changeBlock); !s) {
        return s;
    }
    // No byte of an older, longer change block may stay behind the new one.
    if (Status s = directory.truncate(journal.changeBlockOffset + journal.changeBlock.size()); !s) {
        return s;
    }
    if (Status s = directory.sync(); !s) {
        return s;
    }
    if (Status s = directory.close(); !s) {
        return s;
    }
    // The journal goes only after the directory file is synced; removed earlier, a crash could
    // leave a half-written change block and nothing to repair it from.
    if (Status s = removeFile(path, file, files); !s) {
        return s;
    }
    return syncFolder(path.parent_path(), file, files);
}

JournalRecovery recoverJournal(const fs::path& file) {
    JournalRecovery recovery;
    fs::path target;
    std::error_code ec;
    if (!followLinks(file, target) || !fs::exists(journalPath(target), ec)) {
        return recovery;
    }
    const fs::path path = journalPath(target);
    DirectoryLock lock;
    const WriteResult locked = DirectoryLock::acquire(target, lock);
    // The journal is looked for again because another program may have completed and removed it
    // before the lock was taken. When the lock is busy, the journal may belong to a save still
    // running and is left alone.
    if (locked.outcome() == WriteOutcome::Busy || !fs::exists(path, ec)) {
        return recovery;
    }
    std::vector<std::uint8_t> bytes;
    Journal journal;
    if (!readJournalFile(path, bytes) || !decodeJournal(bytes, journal) ||
        !belongsTo(target, journal)) {
        // Without the lock the journal stays on disk, but its content is not used either way.
        if (lock.held()) {
            fs::remove(path, ec);
        }
        recovery.outcome = JournalOutcome::Discarded;
        return recovery;
    }
    // If one of these three fails, the result is put together in memory instead. That works even
    // after a copy that stopped halfway, since completeFromJournal changes nothing in front of the
    // change-block offset.
    if (lock.held() && checkMayWrite(target, Rewrite::InPlace) &&
        completeFromJournal(target, path, journal)) {
        recovery.outcome = JournalOutcome::Completed;
        return recovery;
    }
    if (applyInMemory(target, journal, recovery.bytes)) {
        recovery.outcome = JournalOutcome::InMemory;
    }
    return recovery;
}

// Tells only that a journal exists beside the link's target; its checksum and identity are not
// tested, so recoverJournal may still discard it.
bool hasPendingJournal(const fs::path& file) {
    fs::path target;
    std::error_code ec;
    return followLinks(file, target) && fs::exists(journalPath(target), ec);
}

}  // namespace qd
