#include "store/replacement_file.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <system_error>
#include <vector>

namespace qd {

namespace fs = std::filesystem;

namespace {

// A file that replaces another is open to its owner alone until it has the other's permissions;
// a file of a new name gets what the umask leaves of these.
constexpr unsigned kOwnerOnly = 0600;
constexpr unsigned kNewFilePermissions = 0666;

constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

}  // namespace

ReplacementFile::~ReplacementFile() {
    if (!m_temporary.empty()) {
        m_file.close();
        std::error_code ignored;
        fs::remove(m_temporary, ignored);
    }
}

Status ReplacementFile::create(const fs::path& target) {
    m_target = target;
    if (Status s = followLinks(target, m_destination); !s) {
        return s;
    }
    std::error_code ec;
    const bool replacing = fs::exists(m_destination, ec);
    if (Status s = createUniqueFile(m_destination.parent_path(), m_destination.filename().string(),
                                    replacing ? kOwnerOnly : kNewFilePermissions, target, m_file,
                                    m_temporary);
        !s) {
        return s;
    }
    return replacing ? m_file.matchPermissions(m_destination) : Status::success();
}

Status ReplacementFile::createCopy(const fs::path& target) {
    if (Status s = create(target); !s) {
        return s;
    }
    File source;
    std::uint64_t size = 0;
    if (Status s = source.open(target, File::Mode::Read); !s) {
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
        if (Status s = m_file.writeAt(offset, part); !s) {
            return s;
        }
    }
    return Status::success();
}

Status ReplacementFile::complete() {
    if (Status s = m_file.sync(); !s) {
        return s;
    }
    return m_file.close();
}

Status ReplacementFile::moveIntoPlace() {
    Status status = replaceFile(m_temporary, m_destination, m_target);
    if (status) {
        m_temporary.clear();
    }
    return status;
}

Status ReplacementFile::commit() {
    if (Status s = complete(); !s) {
        return s;
    }
    return moveIntoPlace();
}

Status ReplacementFile::commit(const fs::path& backup) {
    if (Status s = complete(); !s) {
        return s;
    }
    std::error_code ignored;
    fs::remove(backup, ignored);
    const bool backedUp = replaceFile(m_destination, backup).ok();
    Status status = moveIntoPlace();
    if (!status && backedUp) {
        replaceFile(backup, m_destination);
    }
    return status;
}

}  // namespace qd
