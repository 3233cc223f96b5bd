#pragma once

// The files of the system, except that the n-th operation that changes them (create, write,
// truncate, sync, close, rename, link, remove, folder sync) fails with `error`, as a crash or a
// full disk at that moment would leave it. A failing write first writes `keptBytes` of its bytes.
// Run a writer with n = 1, 2, ... until it gets through to see every moment. Opening a file
// changes nothing and is not counted; opening for reading can be made to fail apart, and so can
// links, as on a file system without second names, and moves onto one name, as on Windows while
// another program holds that file.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>

#include "store/file_system.h"

namespace qd::test {

class FailingFiles final : public FileSystem {
public:
    // As `failAt`: no operation fails.
    static constexpr int kNever = 0;

    explicit FailingFiles(int failAt, int error = EIO, std::size_t keptBytes = 0)
        : m_failAt(failAt), m_error(error), m_keptBytes(keptBytes) {}

    // From the n-th open for reading on, every open for reading fails with `error`.
    void failReadingFrom(int n) { m_failReadingFrom = n; }

    // Every link fails with `error`, uncounted, as where the file system has no second names.
    void refuseLinks(int error) { m_linkError = error; }
    // Every move onto `target` fails with `error`, uncounted.
    void failMovesOnto(const std::filesystem::path& target, int error) {
        m_heldTarget = target;
        m_moveError = error;
    }

    // Operations seen so far, the failed one included.
    int operations() const { return m_count; }
    bool failed() const { return m_failAt != kNever && m_count >= m_failAt; }

    int open(const std::filesystem::path& path, OpenMode mode, std::FILE*& out) override {
        if (mode == OpenMode::Read && ++m_readingOpens >= m_failReadingFrom) {
            return m_error;
        }
        return m_real.open(path, mode, out);
    }
    int create(const std::filesystem::path& path, unsigned permissions, std::FILE*& out) override {
        return fails() ? m_error : m_real.create(path, permissions, out);
    }
    int write(std::FILE* file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        if (!fails()) {
            return m_real.write(file, offset, bytes);
        }
        const std::size_t kept = std::min(m_keptBytes, bytes.size());
        if (kept > 0) {
            m_real.write(file, offset, bytes.first(kept));
        }
        return m_error;
    }
    int truncate(std::FILE* file, std::uint64_t length) override {
        return fails() ? m_error : m_real.truncate(file, length);
    }
    int sync(std::FILE* file) override { return fails() ? m_error : m_real.sync(file); }
    // The file is closed in every case, as the system does.
    int close(std::FILE* file) override {
        const bool failing = fails();
        const int code = m_real.close(file);
        return failing ? m_error : code;
    }
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (!m_heldTarget.empty() && to == m_heldTarget) {
            return m_moveError;
        }
        return fails() ? m_error : m_real.rename(from, to);
    }
    int link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
        if (m_linkError != 0) {
            return m_linkError;
        }
        return fails() ? m_error : m_real.link(existing, name);
    }
    int remove(const std::filesystem::path& path) override {
        return fails() ? m_error : m_real.remove(path);
    }
    int syncFolder(const std::filesystem::path& folder) override {
        return fails() ? m_error : m_real.syncFolder(folder);
    }

private:
    bool fails() { return ++m_count == m_failAt; }

    FileSystem& m_real = systemFiles();
    int m_failAt;
    int m_error;
    std::size_t m_keptBytes;
    int m_count = 0;
    int m_failReadingFrom = INT_MAX;
    int m_readingOpens = 0;
    int m_linkError = 0;
    std::filesystem::path m_heldTarget;
    int m_moveError = 0;
};

}  // namespace qd::test
