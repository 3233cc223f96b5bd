#include "store/replacement_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "store/path_text.h"
#include "store/temporary_cleanup.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

// A file that replaces another is open to its owner alone until it has the other's permissions;
// a file of a new name gets what the umask leaves of these.
constexpr unsigned kOwnerOnly = 0600;
constexpr unsigned kNewFilePermissions = 0666;

constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// File systems without second names for a file answer a link with one of these.
bool linksUnsupported(int code) {
    return code == EPERM || code == EXDEV || code == EMLINK || code == ENOTSUP ||
           code == EOPNOTSUPP || code == ENOSYS;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
    discard();
}

void ReplacementFile::discard() {
    m_file.close();
    for (fs::path* made : {&m_temporary, &m_pendingBackup}) {
        if (!made->empty()) {
            std::error_code ignored;
            fs::remove(*made, ignored);
            made->clear();
        }
    }
    disarmTemporaryFileCleanup(std::exchange(m_cleanupSlot, -1));
    disarmTemporaryFileCleanup(std::exchange(m_pendingSlot, -1));
}

Status ReplacementFile::create(const fs::path& target) {
    m_target = target;
    if (Status s = followLinks(target, m_destination); !s) {
        return s;
    }
    std::error_code ec;
    const bool replacing = fs::exists(m_destination, ec);
    if (replacing) {
        if (Status s = checkMayWrite(m_destination, Rewrite::Replaced, target); !s) {
            return s;
        }
    }
    if (Status s = createUniqueFile(
            m_destination.parent_path(), utf8FromPath(m_destination.filename()),
            replacing ? kOwnerOnly : kNewFilePermissions, target, m_file, m_temporary, m_files);
        !s) {
        return s;
    }
    m_cleanupSlot = armTemporaryFileCleanup(m_temporary);
    return replacing ? m_file.matchPermissions(m_destination) : Status::success();
}

Status copyFileContent(const fs::path& from, File& to) {
    File source;
    std::uint64_t size = 0;
    if (Status s = source.open(from, File::Mode::Read); !s) {
        return s;
    }
    if (Status s = source.size(size); !s) {
        return s;
    }
    std::vector<std::uint8_t> buffer(
        static_cast<std::size_t>(std::min<std::uint64_t>(size, kCopyChunk)));
    for (std::uint64_t offset = 0; offset < size; offset += buffer.size()) {
        const auto part = std::span(buffer).first(
            static_cast<std::size_t>(std::min<std::uint64_t>(size - offset, buffer.size())));
        if (Status s = source.readAt(offset, part); !s) {
            return s;
        }
        if (Status s = to.writeAt(offset, part); !s) {
            return s;
        }
    }
    return Status::success();
}

Status ReplacementFile::createCopy(const fs::path& target) {
    if (Status s = create(target); !s) {
        return s;
    }
    return copyFileContent(m_destination, m_file);
}

Status ReplacementFile::complete() {
    if (Status s = m_file.sync(); !s) {
        return s;
    }
    return m_file.close();
}

Status ReplacementFile::moveNewFile() {
    if (Status s = replaceFile(m_temporary, m_destination, m_target, m_files); !s) {
        return s;
    }
    m_temporary.clear();
    disarmTemporaryFileCleanup(std::exchange(m_cleanupSlot, -1));
    return Status::success();
}

// The new names should outlive a power loss as well; were they lost, the old file would be
// there, so a failure here does not undo a replacement that happened.
void ReplacementFile::syncNames() {
    syncFolder(m_destination.parent_path(), m_target, m_files);
}

Status ReplacementFile::commit() {
    if (Status s = complete(); !s) {
        return s;
    }
    if (Status s = moveNewFile(); !s) {
        return s;
    }
    syncNames();
    return Status::success();
}

// A second name keeps the old file exactly, mode and all; where the file system has none, a copy
// with the same permissions is made. Either is named as a temporary file, so that one left by a
// killed write is removed as stale.
Status ReplacementFile::keepPendingBackup(const fs::path& backup) {
    Status linked =
        linkUniqueName(m_destination, m_destination.parent_path(),
                       utf8FromPath(m_destination.filename()), backup, m_pendingBackup, m_files);
    if (linked) {
        m_pendingSlot = armTemporaryFileCleanup(m_pendingBackup);
        return linked;
    }
    return linksUnsupported(errno) ? copyToPendingBackup(backup) : linked;
}

Status ReplacementFile::copyToPendingBackup(const fs::path& backup) {
    File copy;
    if (Status s =
            createUniqueFile(m_destination.parent_path(), utf8FromPath(m_destination.filename()),
                             kOwnerOnly, backup, copy, m_pendingBackup, m_files);
        !s) {
        return s;
    }
    m_pendingSlot = armTemporaryFileCleanup(m_pendingBackup);
    if (Status s = copy.matchPermissions(m_destination); !s) {
        return s;
    }
    if (Status s = copyFileContent(m_destination, copy); !s) {
        return s;
    }
    if (Status s = copy.sync(); !s) {
        return s;
    }
    return copy.close();
}

// Where the previous backup cannot give way, the old file goes back under the destination's
// name, so that the failed command leaves both as they were. Should that fail too, the new file
// stays: the command did what it was for, and the previous backup is still there.
Status ReplacementFile::replaceBackup(const fs::path& backup) {
    Status moved = replaceFile(m_pendingBackup, backup, {}, m_files);
    if (moved) {
        // Were the previous backup already a name of the old file, the move left this one.
        removeFile(m_pendingBackup, {}, m_files);
    } else if (!replaceFile(m_pendingBackup, m_destination, m_target, m_files)) {
        return Status::success();
    }
    m_pendingBackup.clear();
    disarmTemporaryFileCleanup(std::exchange(m_pendingSlot, -1));
    return moved;
}

// The previous backup survives until the new file is in place: the old file waits under a
// temporary name and replaces the backup only after the move.
Status ReplacementFile::commit(const fs::path& backup) {
    if (Status s = complete(); !s) {
        return s;
    }
    if (Status s = keepPendingBackup(backup); !s) {
        return s;
    }
    if (Status s = moveNewFile(); !s) {
        return s;
    }
    // On the disk too, the new file's name comes before the previous backup gives way.
    syncNames();
    Status replaced = replaceBackup(backup);
    syncNames();
    return replaced;
}

}  // namespace qd
