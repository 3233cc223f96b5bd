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
    if (!m_temporary.empty()) {
        m_file.close();
        std::error_code ignored;
        fs::remove(m_temporary, ignored);
        m_temporary.clear();
    }
    disarmTemporaryFileCleanup(std::exchange(m_cleanupSlot, -1));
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

Status ReplacementFile::moveIntoPlace() {
    if (Status s = replaceFile(m_temporary, m_destination, m_target, m_files); !s) {
        return s;
    }
    m_temporary.clear();
    disarmTemporaryFileCleanup(std::exchange(m_cleanupSlot, -1));
    // The new name should outlive a power loss as well; were it lost, the old file would be
    // there, so a failure here does not undo a replacement that happened.
    syncFolder(m_destination.parent_path(), m_target, m_files);
    return Status::success();
}

Status ReplacementFile::commit() {
    if (Status s = complete(); !s) {
        return s;
    }
    return moveIntoPlace();
}

// A second name keeps the old file exactly, mode and all; where there is none, a copy with the
// same permissions is made beside it and moved to the backup name.
Status ReplacementFile::keepBackup(const fs::path& backup) {
    if (Status s = removeFile(backup, {}, m_files); !s) {
        return s;
    }
    Status linked = linkFile(m_destination, backup, {}, m_files);
    if (linked || !linksUnsupported(errno)) {
        return linked;
    }
    ReplacementFile copy(m_files);
    if (Status s = copy.create(backup); !s) {
        return s;
    }
    if (Status s = copy.file().matchPermissions(m_destination); !s) {
        return s;
    }
    if (Status s = copyFileContent(m_destination, copy.file()); !s) {
        return s;
    }
    return copy.commit();
}

Status ReplacementFile::commit(const fs::path& backup) {
    if (Status s = complete(); !s) {
        return s;
    }
    if (Status s = keepBackup(backup); !s) {
        return s;
    }
    return moveIntoPlace();
}

}  // namespace qd
