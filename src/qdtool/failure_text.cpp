/*
 * Turns the failure and outcome values of the store into English sentences for the user. A write
 * result enters at writeOutcomeText(), which words the outcomes of a shared file itself and hands
 * a plain failure to failureText(); that one picks a sentence by kind and fills in the path, the
 * action and the system's reason. A result with nothing to report gives an empty string. The
 * functions keep no state and only build text, so printing it and ending the command are left to
 * the caller.
 */
#include "qdtool/failure_text.h"

#include <system_error>

#include "store/path_text.h"

namespace qd::tool {

namespace {

// For messages that start with a verb. The outcome sentences below add their own quotation marks
// and take the bare path, so a path from here would be quoted twice there.
std::string quoted(const std::filesystem::path& path) {
    return "\"" + utf8FromPath(path) + "\"";
}

// The start of a sentence, which failureText() continues with the path. The views point to string
// literals and stay valid for good.
std::string_view actionText(FileAction action) {
    switch (action) {
        case FileAction::Open:
            return "Cannot open";
        case FileAction::Create:
            return "Cannot create";
        case FileAction::Read:
            return "Cannot read";
        case FileAction::Write:
            return "Cannot write";
        case FileAction::ReadAttributes:
            return "Cannot read the attributes of";
        case FileAction::ChangeAttributes:
            return "Cannot change attributes of";
        case FileAction::Replace:
            return "Cannot replace";
        // The last kind leaves the switch for the return below. With no default label, a compiler
        // can warn when a new enumerator has no case, and the function still returns a value on
        // every path.
        case FileAction::Remove:
            break;
    }
    return "Cannot remove";
}

// Each appended piece by piece: GCC 12 takes a chain of operator+ for overlapping copies.
std::string directoryBusy(const std::string& path) {
    std::string text = "\"";
    text.append(path).append("\" is being written by another program; nothing was written, ");
    text.append("try again later");
    return text;
}

// Unlike the busy and rebuilt texts, this one reports a write that succeeded, so it must not say
// that nothing was written.
std::string changesMerged(const std::string& path) {
    std::string text = "\"";
    text.append(path).append("\" was changed by another program since it was loaded; ");
    text.append("its changes were kept");
    return text;
}

// Here the file is up to date but the copy in memory is not, which is why the text announces
// another merge at the next save.
std::string mergedNotReloaded(const std::string& path) {
    std::string text = "\"";
    text.append(path).append("\" was changed by another program since it was loaded; its ");
    text.append("changes were written with these, but the file could not be loaded again, ");
    text.append("so the next save merges once more");
    return text;
}

std::string baseRebuilt(const std::string& path) {
    std::string text = "\"";
    text.append(path).append("\" was optimised or restored by another program since it was ");
    text.append("loaded; nothing was written");
    return text;
}

}  // namespace

// Each text has its article, as it is placed after "it is": "it is a socket, not a regular file".
std::string_view fileKindText(FileKind kind) {
    switch (kind) {
        case FileKind::Folder:
            return "a folder";
        case FileKind::Fifo:
            return "a FIFO (named pipe)";
        case FileKind::Socket:
            return "a socket";
        case FileKind::CharacterDevice:
            return "a character device";
        case FileKind::BlockDevice:
            return "a block device";
        case FileKind::Other:
            break;
    }
    return "a file of another kind";
}

std::string failureText(const Failure& failure) {
    const std::string path = quoted(failure.path);
    // The error number is read as an errno value. It is looked up for every kind, but only the
    // sentences about a refusal by the system use it.
    const std::string reason = std::generic_category().message(failure.error);
    switch (failure.kind) {
        case FailureKind::None:
            return {};
        case FailureKind::SystemError:
            // With the action Open, the path a.qd and ENOENT this gives: Cannot open "a.qd": No
            // such file or directory.
            return std::string(actionText(failure.action)) + " " + path + ": " + reason;
        case FailureKind::NotRegularFile:
            return "Cannot open " + path + ": it is " +
                   std::string(fileKindText(failure.fileKind)) + ", not a regular file";
        case FailureKind::ReadOnlyFile:
            return "Cannot write " + path + ": the file is read-only";
        case FailureKind::OwnedByOtherUser:
            return "Cannot write " + path +
                   ": the file belongs to another user, and writing it anew would make it this "
                   "user's";
        case FailureKind::WriteNotPermitted:
            return "Cannot write " + path + ": this user may not write the file (" + reason + ")";
        // The meaning of `other` depends on the kind: here it is the folder, in the two lock
        // failures below it is the lock file.
        case FailureKind::NoNewFile:
            return "Cannot create a new file in the folder " + quoted(failure.other) + " for " +
                   path + ": " + reason;
        case FailureKind::LockNotOpened:
            return "Cannot lock " + path + " for writing: cannot open " + quoted(failure.other) +
                   ": " + reason;
        case FailureKind::LockReplaced:
            return "Cannot write " + path + ": its lock file " + quoted(failure.other) +
                   " was removed or replaced while this program held it";
        case FailureKind::ForbiddenName:
            return "Cannot lock " + path +
                   " for writing: Windows allows none of \\ / : * ? \" < > | in a file name";
        case FailureKind::NoRecordNumber:
            return "Cannot save " + path + ": no record number is left for the added records";
        case FailureKind::JournalTooLarge:
            return "journal too large";
        case FailureKind::DamagedHeader:
            return "Cannot save " + path + ": its header is damaged";
        case FailureKind::DamagedLayout:
            break;
    }
    return "Cannot write " + path + ": its stored offsets do not fit the file, which is damaged";
}

// The path is taken from the reason for every outcome, so a merged or busy result must carry one
// there although nothing failed. Empty text means written with nothing to add, which a caller can
// test for.
std::string writeOutcomeText(const WriteResult& result) {
    const std::string path = utf8FromPath(result.reason().path);
    switch (result.outcome()) {
        case WriteOutcome::Written:
            return {};
        case WriteOutcome::Merged:
            return changesMerged(path);
        case WriteOutcome::MergedNotReloaded:
            return mergedNotReloaded(path);
        case WriteOutcome::BaseRebuilt:
            return baseRebuilt(path);
        case WriteOutcome::Busy:
            return directoryBusy(path);
        // Only this outcome uses the reason's kind; the others are fully described by the outcome
        // and the path.
        case WriteOutcome::Failed:
            break;
    }
    return failureText(result.reason());
}

std::string lineTooLong(std::size_t line, std::size_t length, std::size_t limit) {
    return "line " + std::to_string(line) + ": the record would be " + std::to_string(length) +
           " bytes long, more than the " + std::to_string(limit) +
           " a record may hold (column markers included); nothing was imported";
}

}  // namespace qd::tool
