#include "store/file_io.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "store/byte_order.h"

namespace qd {
namespace fs = std::filesystem;

namespace {

int g_failCountdown = 0;

// Counts down the test hook; true when this operation is the one that must fail.
bool injectedFailure() {
    if (g_failCountdown <= 0) {
        return false;
    }
    if (--g_failCountdown == 0) {
        errno = EIO;
        return true;
    }
    return false;
}

Status systemError(const char* action, const fs::path& path, int code) {
    return Status::failure(std::string(action) + " \"" + path.string() +
                           "\": " + std::generic_category().message(code));
}

#ifdef _WIN32
int fileNumber(std::FILE* f) { return _fileno(f); }
int seekTo(std::FILE* f, std::uint64_t o) { return _fseeki64(f, static_cast<__int64>(o), SEEK_SET); }
int seekEnd(std::FILE* f) { return _fseeki64(f, 0, SEEK_END); }
std::int64_t tell(std::FILE* f) { return _ftelli64(f); }
int truncateTo(std::FILE* f, std::uint64_t n) { return _chsize_s(fileNumber(f), static_cast<__int64>(n)); }
int syncFile(std::FILE* f) { return _commit(fileNumber(f)); }
#else
int seekTo(std::FILE* f, std::uint64_t o) { return fseeko(f, static_cast<off_t>(o), SEEK_SET); }
int seekEnd(std::FILE* f) { return fseeko(f, 0, SEEK_END); }
std::int64_t tell(std::FILE* f) { return ftello(f); }
int truncateTo(std::FILE* f, std::uint64_t n) { return ftruncate(fileno(f), static_cast<off_t>(n)); }
int syncFile(std::FILE* f) { return fsync(fileno(f)); }
#endif

}  // namespace

void failIoOperationAfter(int n) { g_failCountdown = n; }

File::~File() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

File::File(File&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)), m_path(std::move(other.m_path)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (m_file != nullptr) {
            std::fclose(m_file);
        }
        m_file = std::exchange(other.m_file, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

Status File::error(const char* action) const { return systemError(action, m_path, errno); }

Status File::open(const fs::path& path, Mode mode) {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_path = path;
    const char* how = mode == Mode::Read ? "rb" : mode == Mode::ReadWrite ? "r+b" : "w+b";
    if (mode == Mode::CreateTruncate && injectedFailure()) {
        return error("Cannot create");
    }
#ifdef _WIN32
    const wchar_t* wideHow = mode == Mode::Read ? L"rb" : mode == Mode::ReadWrite ? L"r+b" : L"w+b";
    m_file = _wfopen(path.c_str(), wideHow);
    (void)how;
#else
    m_file = std::fopen(path.c_str(), how);
#endif
    if (m_file == nullptr) {
        return error("Cannot open");
    }
    return Status::success();
}

Status File::size(std::uint64_t& out) {
    if (seekEnd(m_file) != 0) {
        return error("Cannot read");
    }
    const std::int64_t end = tell(m_file);
    if (end < 0) {
        return error("Cannot read");
    }
    out = static_cast<std::uint64_t>(end);
    return Status::success();
}

Status File::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (seekTo(m_file, offset) != 0) {
        return error("Cannot read");
    }
    if (std::fread(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        if (std::feof(m_file) != 0) {
            errno = EIO;
        }
        return error("Cannot read");
    }
    return Status::success();
}

Status File::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (injectedFailure() || seekTo(m_file, offset) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        return error("Cannot write");
    }
    return Status::success();
}

Status File::truncate(std::uint64_t length) {
    if (injectedFailure() || std::fflush(m_file) != 0 || truncateTo(m_file, length) != 0) {
        return error("Cannot write");
    }
    return Status::success();
}

Status File::sync() {
    if (injectedFailure() || std::fflush(m_file) != 0 || syncFile(m_file) != 0) {
        return error("Cannot write");
    }
    return Status::success();
}

Status File::close() {
    if (m_file == nullptr) {
        return Status::success();
    }
    const bool failed = injectedFailure();
    const int result = std::fclose(std::exchange(m_file, nullptr));
    if (failed || result != 0) {
        return error("Cannot write");
    }
    return Status::success();
}

Status readInt32At(File& file, std::uint64_t offset, std::int32_t& out) {
    std::uint8_t bytes[4];
    Status status = file.readAt(offset, bytes);
    if (status) {
        out = static_cast<std::int32_t>(readLe32(bytes));
    }
    return status;
}

Status makeWritable(const fs::path& path) {
    std::error_code ec;
    const fs::perms perms = fs::status(path, ec).permissions();
    if (ec || (perms & fs::perms::owner_write) != fs::perms::none) {
        return Status::success();
    }
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    if (ec) {
        return systemError("Cannot change attributes of", path, ec.value());
    }
    return Status::success();
}

Status replaceFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (injectedFailure()) {
        ec = std::make_error_code(std::errc::io_error);
    } else {
        fs::rename(from, to, ec);
    }
    if (ec) {
        return systemError("Cannot rename", from, ec.value());
    }
    return Status::success();
}

bool isFolderWritable(const fs::path& folder) {
    const fs::path probe = (folder.empty() ? fs::path(".") : folder) / "$$$.$$$";
    std::error_code ec;
    const bool existed = fs::exists(probe, ec);
    File file;
    if (!file.open(probe, existed ? File::Mode::ReadWrite : File::Mode::CreateTruncate)) {
        return false;
    }
    file.close();
    if (!existed) {
        fs::remove(probe, ec);
    }
    return true;
}

}  // namespace qd
