#pragma once

// A new file written beside a file it is to replace, and moved over it only when complete, so
// that a failure at any step leaves the previous file as it was. Every file that optimisation,
// creation and qdtool write anew comes from here.
//
// The new file is safe in a folder that other users may write to: it is created under a name of
// its own by an exclusive create, which never opens a file or link planted under a name one could
// predict, and it is never more readable than the file it replaces.

#include <filesystem>

#include "store/file_io.h"
#include "store/status.h"

namespace qd {

class ReplacementFile {
public:
    ReplacementFile() = default;
    // Removes the new file unless it was moved into place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Starts the new file for `target`. A target that is a symbolic link is followed to the file
    // it ends at: the new file goes beside that file and replaces it, and the link stays. The new
    // file takes the permission bits and group of an existing target before it holds anything;
    // for a target that does not exist yet the umask decides as usual. Messages name `target`.
    Status create(const std::filesystem::path& target);
    // The same, the new file starting as a copy of the target, for rewrites of it in place.
    Status createCopy(const std::filesystem::path& target);

    File& file() { return m_file; }
    // The file that commit replaces: the target, followed through symbolic links.
    const std::filesystem::path& destination() const { return m_destination; }

    // Writes the new file through to the disk, closes it and moves it over the destination.
    Status commit();
    // The same, keeping the destination's previous content as `backup` (beside it). Failures
    // around the backup are ignored; when the move fails, the previous file is put back.
    Status commit(const std::filesystem::path& backup);

private:
    Status complete();
    Status moveIntoPlace();

    std::filesystem::path m_target;       // as the caller named it
    std::filesystem::path m_destination;  // m_target followed through links
    std::filesystem::path m_temporary;    // the new file, empty when there is none
    File m_file;
};

}  // namespace qd
