#include "store/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <share.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qd {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// The 64-bit call is needed because long, which fseek takes, has 32 bits on Windows.
int seekTo(std::FILE* f, std::uint64_t o) {
    return _fseeki64(f, static_cast<__int64>(o), SEEK_SET);
}
int truncateTo(std::FILE* f, std::uint64_t n) {
    return _chsize_s(_fileno(f), static_cast<__int64>(n));
}
int syncFile(std::FILE* f) {
    return _commit(_fileno(f));
}

// Closes a descriptor that did not become a stream; errno stays what made it fail.
std::FILE* dropDescriptor(int descriptor) {
    const int code = errno;
    _close(descriptor);
    errno = code;
    return nullptr;
}

// Sharing violations and the like are told apart for the retry; the rest maps as the standard
// library maps it.
int errnoOf(DWORD error) {
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
        return EACCES;
    }
    const std::error_condition condition =
        std::system_category().default_error_condition(static_cast<int>(error));
    return condition.category() == std::generic_category() ? condition.value() : EIO;
}

// Without FILE_SHARE_DELETE, a live writer's file cannot be removed by the clean-up of another.
std::FILE* createExclusively(const fs::path& path, unsigned) {
    int descriptor = -1;
    if (_wsopen_s(&descriptor, path.c_str(),
                  _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "w+b");
    return file != nullptr ? file : dropDescriptor(descriptor);
}

// Shared for reading, writing and deleting, so that no sharing mode of this reader is what
// refuses a writer's rename or removal of the file while it is open here; anything but a file on a
// disk (CON, NUL, a pipe) is refused (EINVAL). The handle is not inherited.
std::FILE* openShared(const fs::path& path, OpenMode mode) {
    const bool reading = mode == OpenMode::Read;
    HANDLE handle = CreateFileW(path.c_str(), reading ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoOf(GetLastError());
        return nullptr;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        errno = EINVAL;
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle),
                                           (reading ? _O_RDONLY : _O_RDWR) | _O_BINARY);
    if (descriptor == -1) {
        const int code = errno;
        CloseHandle(handle);
        errno = code;
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, reading ? "rb" : "r+b");
    return file != nullptr ? file : dropDescriptor(descriptor);
}

// FileRenameInfoEx, which the headers offer only to some values of _WIN32_WINNT.
constexpr auto kRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// A rename of POSIX semantics (Windows 10 1709 and later, on NTFS) replaces a file that readers
// hold open with FILE_SHARE_DELETE; they go on reading the old file. Gives 0 or the error.
DWORD renameOverOpenFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    const std::wstring name = fs::absolute(to, ec).wstring();
    if (ec) {
        return ERROR_INVALID_PARAMETER;
    }
    HANDLE source = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (source == INVALID_HANDLE_VALUE) {
        return GetLastError();
    }
    const auto nameBytes = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::vector<std::uint8_t> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes +
                                     sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = nameBytes;
    std::memcpy(info->FileName, name.c_str(), nameBytes + sizeof(wchar_t));
    const BOOL renamed =
        SetFileInformationByHandle(source, kRenameInfoEx, info, static_cast<DWORD>(buffer.size()));
    const DWORD error = renamed != 0 ? 0 : GetLastError();
    CloseHandle(source);
    return error;
}

// Older systems and other file systems do not know the rename of POSIX semantics.
bool isUnknownRequest(DWORD error) {
    return error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION ||
           error == ERROR_NOT_SUPPORTED;
}

// Gives 0 or the error; `overOpenFiles` is cleared where that rename is not known.
DWORD moveOnce(const fs::path& from, const fs::path& to, bool& overOpenFiles) {
    if (overOpenFiles) {
        const DWORD error = renameOverOpenFile(from, to);
        if (error == 0 || !isUnknownRequest(error)) {
            return error;
        }
        overOpenFiles = false;
    }
    return MoveFileExW(from.c_str(), to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0
               ? 0
               : GetLastError();
}

// A program that does not share the file for deleting (a virus scanner, an indexer, another
// reader) holds off a move over it; the move is tried again for about a second before it fails.
constexpr int kMoveAttempts = 20;
constexpr auto kMoveRetry = std::chrono::milliseconds(50);

int moveReplacing(const fs::path& from, const fs::path& to) {
    bool overOpenFiles = true;
    for (int attempt = 1;; ++attempt) {
        const DWORD error = moveOnce(from, to, overOpenFiles);
        if (error == 0) {
            return 0;
        }
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
                          error == ERROR_LOCK_VIOLATION;
        if (!held || attempt == kMoveAttempts) {
            return errnoOf(error);
        }
        std::this_thread::sleep_for(kMoveRetry);
    }
}
#else
int seekTo(std::FILE* f, std::uint64_t o) {
    return fseeko(f, static_cast<off_t>(o), SEEK_SET);
}
int truncateTo(std::FILE* f, std::uint64_t n) {
    return ftruncate(fileno(f), static_cast<off_t>(n));
}
int syncFile(std::FILE* f) {
    return fsync(fileno(f));
}

// Closes a descriptor that did not become a stream; errno stays what made it fail.
std::FILE* dropDescriptor(int descriptor) {
    const int code = errno;
    ::close(descriptor);
    errno = code;
    return nullptr;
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
    return file != nullptr ? file : dropDescriptor(descriptor);
}

// Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; anything but a
// regular file is refused (EINVAL) once open.
std::FILE* openRegularFile(const fs::path& path, OpenMode mode) {
    const int flags = (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int descriptor = ::open(path.c_str(), flags | O_NONBLOCK);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        return dropDescriptor(descriptor);
    }
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return dropDescriptor(descriptor);
    }
    std::FILE* file = fcntl(descriptor, F_SETFL, flags) == 0
                          ? fdopen(descriptor, mode == OpenMode::Read ? "rb" : "r+b")
                          : nullptr;
    return file != nullptr ? file : dropDescriptor(descriptor);
}
#endif

// An errno of 0 after a failure would read as success.
int lastError() {
    return errno != 0 ? errno : EIO;
}

class SystemFiles final : public FileSystem {
public:
    int open(const fs::path& path, OpenMode mode, std::FILE*& out) override {
#ifdef _WIN32
        out = openShared(path, mode);
#else
        out = openRegularFile(path, mode);
#endif
        return out == nullptr ? lastError() : 0;
    }

    int create(const fs::path& path, unsigned permissions, std::FILE*& out) override {
        out = createExclusively(path, permissions);
        return out == nullptr ? lastError() : 0;
    }

    int write(std::FILE* file, std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        // Seeking before each write also meets the C rule that a stream switching from reading to
        // writing must be repositioned. Success may only mean that the bytes reached the buffer: a
        // full disk can show up as late as sync or close.
        if (seekTo(file, offset) != 0 ||
            std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
            return lastError();
        }
        return 0;
    }

    int truncate(std::FILE* file, std::uint64_t length) override {
        // Without the flush, bytes still buffered could be written after the cut and lengthen the
        // file again.
        return std::fflush(file) != 0 || truncateTo(file, length) != 0 ? lastError() : 0;
    }

    int sync(std::FILE* file) override {
        return std::fflush(file) != 0 || syncFile(file) != 0 ? lastError() : 0;
    }

    int close(std::FILE* file) override {
        return std::fclose(file) != 0 ? lastError() : 0;
    }

    int rename(const fs::path& from, const fs::path& to) override {
#ifdef _WIN32
        return moveReplacing(from, to);
#else
        std::error_code ec;
        fs::rename(from, to, ec);
        return ec.value();
#endif
    }

    int link(const fs::path& existing, const fs::path& name) override {
        std::error_code ec;
        fs::create_hard_link(existing, name, ec);
        return ec.value();
    }

    int remove(const fs::path& path) override {
        std::error_code ec;
        // For a missing file this returns false but leaves the error code clear, so the result is
        // 0.
        fs::remove(path, ec);
        return ec.value();
    }

    int syncFolder(const fs::path& folder) override {
#ifndef _WIN32
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0) {
            return lastError();
        }
        const int result = fsync(descriptor);
        // Read before close can change errno. After a successful fsync the value means nothing and
        // is discarded below.
        const int code = lastError();
        ::close(descriptor);
        return result != 0 ? code : 0;
#else
        (void)folder;
        return 0;
#endif
    }
};

}  // namespace

FileSystem& systemFiles() {
    // Built on the first call, so it is ready even for callers that run during static
    // initialisation. It holds no state, so all files can share it.
    static SystemFiles files;
    return files;
}

}  // namespace qd
