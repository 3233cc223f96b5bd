#pragma once

// A new file written beside a file it is to replace, and moved over it only when complete, so
// that a failure at any step leaves the previous file as it was. Every file that optimisation,
// creation and qdtool write anew comes from here.
//
// The new file is safe in a folder that other users may write to: it is created under a name of
// its own by an exclusive create, which never opens a file or link planted under a name one could
// predict, and it is never more readable than the file it replaces. While it is written it is
// locked, so that a writer finding it unlocked knows it left over, and a SIGINT or SIGTERM
// removes it.

#include <filesystem>

#include "store/file_io.h"
#include "store/file_system.h"
#include "store/status.h"

namespace qd {

class ReplacementFile {
public:
    explicit ReplacementFile(FileSystem& files = systemFiles()) : m_files(files) {}
    // Removes the new file unless it was moved into place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Starts the new file for `target`. A target that is a symbolic link is followed to the file
    // it ends at: the new file goes beside that file and replaces it, and the link stays. An
    // existing target this user may not write, or that belongs to another user, is refused
    // (checkMayWrite). The new file takes the permission bits and group of an existing target
    // before it holds anything; for a target that does not exist yet the umask decides as usual.
    // Messages name `target`.
    Status create(const std::filesystem::path& target);
    // The same, the new file starting as a copy of the target, for rewrites of it in place.
    Status createCopy(const std::filesystem::path& target);

    File& file() { return m_file; }
    // The file that commit replaces: the target, followed through symbolic links.
    const std::filesystem::path& destination() const { return m_destination; }

    // Writes the new file through to the disk, closes it and moves it over the destination.
    Status commit();
    // The same, keeping the destination's previous content as `backup` (beside it): a second
    // name of the old file, or a copy where the file system has no such names. The old file is
    // first given a temporary name of its own, the new file is moved over the destination, and
    // only then does the old file replace the previous backup, so that a failure or a kill at
    // any step leaves the destination loading and the previous backup in place until the new
    // file is. A failed command leaves both exactly as they were.
    Status commit(const std::filesystem::path& backup);

private:
    Status complete();
    Status moveNewFile();
    void syncNames();
    Status keepPendingBackup(const std::filesystem::path& backup);
    Status copyToPendingBackup(const std::filesystem::path& backup);
    Status replaceBackup(const std::filesystem::path& backup);
    void discard();

    FileSystem& m_files;
    std::filesystem::path m_target;         // as the caller named it
    std::filesystem::path m_destination;    // m_target followed through links
    std::filesystem::path m_temporary;      // the new file, empty when there is none
    std::filesystem::path m_pendingBackup;  // the old file until it becomes the backup
    int m_cleanupSlot = -1;
    int m_pendingSlot = -1;
    File m_file;
};

// Copies the file `from` into the open new file `to` from its start.
Status copyFileContent(const std::filesystem::path& from, File& to);

}  // namespace qd
