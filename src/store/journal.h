#pragma once

// The save journal: the new change block written to a file beside the directory file, synced,
// before the change block is rewritten in place. A crash during the rewrite leaves a journal from
// which loading completes the save, so the directory always loads with the old changes or the new
// ones.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "store/file_io.h"
#include "store/file_system.h"
#include "store/status.h"

namespace qd {

struct Journal {
    std::uint64_t changeBlockOffset = 0;
    std::uint32_t fileIdentity = 0;  // of the directory file the journal belongs to
    std::vector<std::uint8_t> changeBlock;
};

std::vector<std::uint8_t> encodeJournal(const Journal& journal);
// False for bytes that are not one whole journal with a matching checksum.
bool decodeJournal(std::span<const std::uint8_t> bytes, Journal& out);

// The journal of the directory file `file`, already followed through symbolic links.
std::filesystem::path journalPath(const std::filesystem::path& file);

// A checksum over the parts of the directory file that a save never writes: the change-block
// offset, the header and the base-data trailer in front of the change block.
Status readFileIdentity(File& file, std::uint64_t changeBlockOffset, std::uint32_t& out);

// Creates the journal exclusively, writes it and syncs it and its folder. Messages name
// `shownAs`, the directory file as the user named it.
Status writeJournal(const std::filesystem::path& path, const Journal& journal,
                    const std::filesystem::path& shownAs, FileSystem& files = systemFiles());

// Writes the journal's change block in place into `file`, ends the file behind it and syncs, then
// removes the journal at `path` and syncs its folder. Messages name `file`.
Status completeFromJournal(const std::filesystem::path& file, const std::filesystem::path& path,
                           const Journal& journal, FileSystem& files = systemFiles());

enum class JournalOutcome {
    None,       // no journal
    Discarded,  // cut short or not this file's: the file holds the old changes
    Completed,  // the save it records is now in the file
    InMemory,   // the save could not be completed here; `bytes` is the file as it would be
};

struct JournalRecovery {
    JournalOutcome outcome = JournalOutcome::None;
    std::vector<std::uint8_t> bytes;
};

// Settles a journal left beside `file` (followed through symbolic links) by a save that did not
// finish, holding the directory's writer lock while it does. While another program holds that
// lock the journal may be one being written: it is left alone (None). Where the lock cannot be
// taken at all (a folder this user may not write), the save is only applied in memory.
JournalRecovery recoverJournal(const std::filesystem::path& file);

// True when a journal lies beside `file` (followed through symbolic links).
bool hasPendingJournal(const std::filesystem::path& file);

}  // namespace qd
