#pragma once

// Why an operation failed, as codes with their parameters: the front ends word it, the window in
// Russian and qdtool in English.

#include <filesystem>

namespace qd {

// What was being done to the file when the system refused.
enum class FileAction {
    Open,
    Create,
    Read,
    Write,
    ReadAttributes,
    ChangeAttributes,
    Replace,
    Remove
};

// What a path that is not a regular file is.
enum class FileKind { Folder, Fifo, Socket, CharacterDevice, BlockDevice, Other };

enum class FailureKind {
    None,               // no failure; `path` is the file an outcome speaks of
    SystemError,        // `action` on `path` failed with `error`
    NotRegularFile,     // `path` is a `fileKind`, not a regular file
    ReadOnlyFile,       // `path` has no write permission at all
    OwnedByOtherUser,   // `path` belongs to another user, and writing it anew would make it ours
    WriteNotPermitted,  // the system does not let this user write `path` (`error`)
    NoNewFile,          // no new file could be created in the folder `other` for `path` (`error`)
    LockNotOpened,      // the lock file `other` of `path` could not be opened (`error`)
    LockReplaced,       // the lock file `other` of `path` was removed or replaced while held
    ForbiddenName,      // `path` holds a character that no Windows file name may hold
    NoRecordNumber,     // saving `path`: no record number is left for the added records
    JournalTooLarge,    // the journal `path` is larger than any journal may be
    DamagedHeader,      // the header of `path` fails its check: nothing was saved
    DamagedLayout,      // the stored offsets of `path` do not fit it: nothing was changed
};

struct Failure {
    FailureKind kind = FailureKind::None;
    FileAction action = FileAction::Open;
    std::filesystem::path path{};   // as the user named the file
    std::filesystem::path other{};  // the lock file, or the folder of a new file
    int error = 0;                  // the system's error number (errno)
    FileKind fileKind = FileKind::Other;
};

}  // namespace qd
