#include "store/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#else
#include <unistd.h>
#endif

#include "store/byte_order.h"
#include "store/format.h"

namespace qd {
namespace fs = std::filesystem;

namespace {

int g_failCountdown = 0;
int g_failError = EIO;
std::size_t g_failKeptBytes = 0;

// Links followed one after another before a path counts as a circle of links.
constexpr int kMaxLinkHops = 40;
// Names drawn for a new file before creating it is given up.
constexpr int kUniqueNameAttempts = 100;

// Counts down the test hook; true when this operation is the one that must fail.
bool injectedFailure() {
    if (g_failCountdown <= 0) {
        return false;
    }
    if (--g_failCountdown == 0) {
        errno = g_failError;
        return true;
    }
    return false;
}

Status systemError(const char* action, const fs::path& path, int code) {
    return Status::failure(std::string(action) + " \"" + path.string() +
                           "\": " + std::generic_category().message(code));
}

#ifdef _WIN32
int fileNumber(std::FILE* f) {
    return _fileno(f);
}
int seekTo(std::FILE* f, std::uint64_t o) {
    return _fseeki64(f, static_cast<__int64>(o), SEEK_SET);
}
int seekEnd(std::FILE* f) {
    return _fseeki64(f, 0, SEEK_END);
}
std::int64_t tell(std::FILE* f) {
    return _ftelli64(f);
}
int truncateTo(std::FILE* f, std::uint64_t n) {
    return _chsize_s(fileNumber(f), static_cast<__int64>(n));
}
int syncFile(std::FILE* f) {
    return _commit(fileNumber(f));
}

std::FILE* createExclusively(const fs::path& path, unsigned) {
    int descriptor = -1;
    if (_wsopen_s(&descriptor, path.c_str(),
                  _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "w+b");
    if (file == nullptr) {
        const int code = errno;
        _close(descriptor);
        errno = code;
    }
    return file;
}
#else
int seekTo(std::FILE* f, std::uint64_t o) {
    return fseeko(f, static_cast<off_t>(o), SEEK_SET);
}
int seekEnd(std::FILE* f) {
    return fseeko(f, 0, SEEK_END);
}
std::int64_t tell(std::FILE* f) {
    return ftello(f);
}
int truncateTo(std::FILE* f, std::uint64_t n) {
    return ftruncate(fileno(f), static_cast<off_t>(n));
}
int syncFile(std::FILE* f) {
    return fsync(fileno(f));
}

// O_EXCL makes the create fail on any existing name, a symbolic link included, and never
// follows one.
std::FILE* createExclusively(const fs::path& path, unsigned permissions) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                                  static_cast<mode_t>(permissions));
    if (descriptor < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(descriptor, "w+b");  // "w" of fdopen truncates nothing
    if (file == nullptr) {
        const int code = errno;
        ::close(descriptor);
        errno = code;
    }
    return file;
}
#endif

// Six characters from [0-9a-z], drawn afresh for every name.
std::string randomPart() {
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> draw(0, sizeof kAlphabet - 2);
    std::string part(6, ' ');
    for (char& ch : part) {
        ch = kAlphabet[draw(generator)];
    }
    return part;
}

}  // namespace

void failIoOperationAfter(int n, int error, std::size_t keptBytes) {
    g_failCountdown = n;
    g_failError = error;
    g_failKeptBytes = keptBytes;
}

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

// errno stays as it was, for callers that tell the errors apart.
Status File::error(const char* action) const {
    const int code = errno;
    Status status = systemError(action, m_path, code);
    errno = code;
    return status;
}

Status File::open(const fs::path& path, Mode mode) {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_path = path;
#ifdef _WIN32
    m_file = _wfopen(path.c_str(), mode == Mode::Read ? L"rb" : L"r+b");
#else
    m_file = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "r+b");
#endif
    if (m_file == nullptr) {
        return error("Cannot open");
    }
    return Status::success();
}

Status File::createNew(const fs::path& path, unsigned permissions, const fs::path& shownAs) {
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_path = shownAs;
    if (injectedFailure()) {
        return error("Cannot create");
    }
    m_file = createExclusively(path, permissions);
    if (m_file == nullptr) {
        return error("Cannot create");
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
    if (injectedFailure()) {
        const std::size_t kept = std::min(g_failKeptBytes, bytes.size());
        if (kept > 0 && seekTo(m_file, offset) == 0) {
            std::fwrite(bytes.data(), 1, kept, m_file);
        }
        errno = g_failError;
        return error("Cannot write");
    }
    if (seekTo(m_file, offset) != 0 ||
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

Status File::matchPermissions(const fs::path& original) {
#ifdef _WIN32
    (void)original;
#else
    struct stat wanted {};
    if (::stat(original.c_str(), &wanted) != 0) {
        return error("Cannot read the attributes of");
    }
    const int descriptor = fileno(m_file);
    mode_t mode = wanted.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    struct stat own {};
    if (fchown(descriptor, static_cast<uid_t>(-1), wanted.st_gid) != 0 &&
        (fstat(descriptor, &own) != 0 || own.st_gid != wanted.st_gid)) {
        mode &= ~static_cast<mode_t>(S_IRWXG);
    }
    if (fchmod(descriptor, mode) != 0) {
        return error("Cannot change attributes of");
    }
#endif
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

Status replaceFile(const fs::path& from, const fs::path& to, const fs::path& shownAs) {
    std::error_code ec;
    if (injectedFailure()) {
        ec = std::error_code(g_failError, std::generic_category());
    } else {
        fs::rename(from, to, ec);
    }
    if (ec) {
        return systemError("Cannot replace", shownAs.empty() ? to : shownAs, ec.value());
    }
    return Status::success();
}

Status syncFolder(const fs::path& folder, const fs::path& shownAs) {
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    const fs::path& named = shownAs.empty() ? place : shownAs;
    if (injectedFailure()) {
        return systemError("Cannot write", named, g_failError);
    }
#ifndef _WIN32
    const int descriptor = ::open(place.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return systemError("Cannot open", named, errno);
    }
    const int result = fsync(descriptor);
    const int code = errno;
    ::close(descriptor);
    if (result != 0) {
        return systemError("Cannot write", named, code);
    }
#endif
    return Status::success();
}

Status removeFile(const fs::path& path, const fs::path& shownAs) {
    std::error_code ec;
    if (injectedFailure()) {
        ec = std::error_code(g_failError, std::generic_category());
    } else {
        fs::remove(path, ec);
    }
    if (ec) {
        return systemError("Cannot remove", shownAs.empty() ? path : shownAs, ec.value());
    }
    return Status::success();
}

Status followLinks(const fs::path& path, fs::path& out) {
    fs::path current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec))) {
            out = current;
            return Status::success();
        }
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            return systemError("Cannot open", path, ec.value());
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return systemError("Cannot open", path, ELOOP);
}

Status createUniqueFile(const fs::path& folder, const std::string& stem, unsigned permissions,
                        const fs::path& shownAs, File& file, fs::path& created) {
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    Status status = Status::success();
    for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
        const fs::path name = place / (stem + "." + randomPart() + format::kTemporarySuffix);
        status = file.createNew(name, permissions, shownAs);
        if (status) {
            created = name;
            return status;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return status;
}

bool isFolderWritable(const fs::path& folder) {
    File file;
    fs::path probe;
    if (!createUniqueFile(folder, "$$$.$$$", 0600, folder, file, probe)) {
        return false;
    }
    file.close();
    std::error_code ignored;
    fs::remove(probe, ignored);
    return true;
}

}  // namespace qd
