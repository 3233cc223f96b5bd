/*
 * Reads, writes and replaces files, turning each failed system call into a Status built from its
 * error number. A File owns one stdio handle: positioning and reads use it directly, while changes
 * to the file go through the FileSystem given when it was opened. The free functions supply the
 * steps around a replacement: resolve links, check permission, create a uniquely named file,
 * rename it into place and flush the folder. Names built by temporaryName are recognised again by
 * isTemporaryName, and the lock taken at creation tells a file in use from a leftover.
 */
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
#else
#include <unistd.h>
#endif

#include "store/byte_order.h"
#include "store/format.h"
#include "store/path_text.h"

namespace qd {
namespace fs = std::filesystem;

namespace {

// Links followed one after another before a path counts as a circle of links.
constexpr int kMaxLinkHops = 40;
// Names drawn for a new file before creating it is given up.
constexpr int kUniqueNameAttempts = 100;

Status systemError(FileAction action, const fs::path& path, int code) {
    return Status::failure(
        {.kind = FailureKind::SystemError, .action = action, .path = path, .error = code});
}

// For refusals decided here rather than by a failed call; `code` stays 0 unless the system gave a
// reason.
Status refusal(FailureKind kind, const fs::path& path, int code = 0) {
    return Status::failure(
        {.kind = kind, .action = FileAction::Write, .path = path, .error = code});
}

#ifdef _WIN32
// The 64-bit calls are needed because `long`, which plain fseek takes, has 32 bits on Windows.
int seekTo(std::FILE* f, std::uint64_t o) {
    return _fseeki64(f, static_cast<__int64>(o), SEEK_SET);
}
int seekEnd(std::FILE* f) {
    return _fseeki64(f, 0, SEEK_END);
}
std::int64_t tell(std::FILE* f) {
    return _ftelli64(f);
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

// An open file description lock on the whole file, not waiting.
bool lockDescriptor(int descriptor) {
    // Zeroed fields matter: start 0 with length 0 covers the file to its end however far it grows,
    // and these lock commands require l_pid to be 0. A write lock also needs a descriptor open for
    // writing.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(descriptor, F_OFD_SETLK, &lock) == 0;
}
#endif

// Six characters from [0-9a-z], drawn afresh for every name.
std::string randomPart() {
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // One generator per thread, so drawing needs no lock. Equal names from two threads or
    // processes are still possible and are settled by the exclusive create.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    // The array holds 36 characters and a terminating zero, so sizeof is 37 and the last valid
    // index is 35; the bounds of the distribution are inclusive.
    std::uniform_int_distribution<std::size_t> draw(0, sizeof kAlphabet - 2);
    std::string part(6, ' ');
    for (char& ch : part) {
        ch = kAlphabet[draw(generator)];
    }
    return part;
}

// A name `stem`.XXXXXX.tmp in `folder`, drawn afresh for every attempt.
fs::path temporaryName(const fs::path& folder, const std::string& stem) {
    return folder / pathFromUtf8(stem + "." + randomPart() + format::kTemporarySuffix);
}

// True for a name `stem`.XXXXXX.tmp as temporaryName makes them.
bool isTemporaryName(const std::string& name, const std::string& stem) {
    // The suffix length without its terminating zero. For the stem "a.qd" and the suffix ".tmp" a
    // match has 4 + 1 + 6 + 4 = 15 characters, as in "a.qd.k3x9zz.tmp". The six middle characters
    // are not checked against the alphabet.
    const std::size_t suffix = sizeof format::kTemporarySuffix - 1;
    return name.size() == stem.size() + 1 + 6 + suffix && name.starts_with(stem + ".") &&
           name.ends_with(format::kTemporarySuffix);
}

}  // namespace

// Closes without reporting an error, so a writer that must know its data was accepted calls
// close() first.
File::~File() {
    release();
}

// The source is left closed but keeps its FileSystem, so it can be opened again.
File::File(File&& other) noexcept
    : m_file(std::exchange(other.m_file, nullptr)),
      m_files(other.m_files),
      m_path(std::move(other.m_path)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        release();
        m_file = std::exchange(other.m_file, nullptr);
        m_files = other.m_files;
        m_path = std::move(other.m_path);
    }
    return *this;
}

void File::release() {
    if (m_file != nullptr) {
        std::fclose(std::exchange(m_file, nullptr));
    }
}

// errno stays as it was, for callers that tell the errors apart.
Status File::error(FileAction action) const {
    return failed(action, errno);
}

// Building the Status copies a path, which may allocate and change errno, so the code is passed in
// by value and put back afterwards. createUniqueFile relies on this when it reads errno after a
// failed createNew.
Status File::failed(FileAction action, int code) const {
    Status status = systemError(action, m_path, code);
    errno = code;
    return status;
}

// Closes whatever was open before, even if the new open then fails. The path is stored first so
// that a failure can name it.
Status File::open(const fs::path& path, Mode mode, FileSystem& files) {
    release();
    m_path = path;
    m_files = &files;
    if (const int code = files.open(path, mode, m_file); code != 0) {
        m_file = nullptr;
#ifndef _WIN32
        // Named for what it is: a socket cannot be opened at all, a folder not for writing.
        struct stat info {};
        // Looked at only after the open has failed, to give a clearer reason; a regular file falls
        // through to the system's own error.
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            errno = EINVAL;
            return notRegularFile(path, info.st_mode);
        }
#else
        // Windows refuses to open a folder as "access denied".
        if (std::error_code ec; fs::is_directory(path, ec)) {
            errno = EINVAL;
            return Status::failure({.kind = FailureKind::NotRegularFile,
                                    .action = FileAction::Open,
                                    .path = path,
                                    .fileKind = FileKind::Folder});
        }
#endif
        return failed(FileAction::Open, code);
    }
    return Status::success();
}

Status File::createNew(const fs::path& path, unsigned permissions, const fs::path& shownAs,
                       FileSystem& files) {
    release();
    // Messages name the file the user knows, not the temporary name actually created.
    m_path = shownAs;
    m_files = &files;
    if (const int code = files.create(path, permissions, m_file); code != 0) {
        m_file = nullptr;
        return failed(FileAction::Create, code);
    }
    return Status::success();
}

bool File::tryLock() {
#ifdef _WIN32
    return true;
#else
    return lockDescriptor(fileno(m_file));
#endif
}

// Needs an open file, as the other calls on the handle do. It leaves the position at the end,
// which does no harm to readAt because that seeks before every read.
Status File::size(std::uint64_t& out) {
    if (seekEnd(m_file) != 0) {
        return error(FileAction::Read);
    }
    const std::int64_t end = tell(m_file);
    if (end < 0) {
        return error(FileAction::Read);
    }
    out = static_cast<std::uint64_t>(end);
    return Status::success();
}

Status File::readAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
    if (seekTo(m_file, offset) != 0) {
        return error(FileAction::Read);
    }
    if (std::fread(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        // Reaching the end of the file does not set errno, so a stale value would be reported; EIO
        // stands for a file shorter than expected.
        if (std::feof(m_file) != 0) {
            errno = EIO;
        }
        return error(FileAction::Read);
    }
    return Status::success();
}

Status File::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (const int code = m_files->write(m_file, offset, bytes); code != 0) {
        return failed(FileAction::Write, code);
    }
    return Status::success();
}

Status File::truncate(std::uint64_t length) {
    if (const int code = m_files->truncate(m_file, length); code != 0) {
        return failed(FileAction::Write, code);
    }
    return Status::success();
}

// The group is settled before the mode, because the mode depends on whether the group could be
// set. For an original of 0664 whose group cannot be given, the file gets 0604.
Status File::matchPermissions(const fs::path& original) {
#ifdef _WIN32
    (void)original;
#else
    struct stat wanted {};
    if (::stat(original.c_str(), &wanted) != 0) {
        return error(FileAction::ReadAttributes);
    }
    const int descriptor = fileno(m_file);
    mode_t mode = wanted.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    struct stat own {};
    // The user id -1 leaves the owner alone. A refused fchown is harmless when the file already
    // has the wanted group, so only a real difference drops the group's bits.
    if (fchown(descriptor, static_cast<uid_t>(-1), wanted.st_gid) != 0 &&
        (fstat(descriptor, &own) != 0 || own.st_gid != wanted.st_gid)) {
        mode &= ~static_cast<mode_t>(S_IRWXG);
    }
    if (fchmod(descriptor, mode) != 0) {
        return error(FileAction::ChangeAttributes);
    }
#endif
    return Status::success();
}

Status File::sync() {
    if (const int code = m_files->sync(m_file); code != 0) {
        return failed(FileAction::Write, code);
    }
    return Status::success();
}

Status File::close() {
    if (m_file == nullptr) {
        return Status::success();
    }
    // The handle is given up before the result is known: after a failed close it must not be
    // closed again by the destructor. A second close() succeeds and does nothing.
    if (const int code = m_files->close(std::exchange(m_file, nullptr)); code != 0) {
        return failed(FileAction::Write, code);
    }
    return Status::success();
}

#ifndef _WIN32
// A regular file would also come out as Other, so callers test for that first.
FileKind fileKind(unsigned mode) {
    if (S_ISDIR(mode)) {
        return FileKind::Folder;
    }
    if (S_ISFIFO(mode)) {
        return FileKind::Fifo;
    }
    if (S_ISSOCK(mode)) {
        return FileKind::Socket;
    }
    if (S_ISCHR(mode)) {
        return FileKind::CharacterDevice;
    }
    if (S_ISBLK(mode)) {
        return FileKind::BlockDevice;
    }
    return FileKind::Other;
}

Status notRegularFile(const fs::path& path, unsigned mode) {
    return Status::failure({.kind = FailureKind::NotRegularFile,
                            .action = FileAction::Open,
                            .path = path,
                            .fileKind = fileKind(mode)});
}
#endif

// Bytes 01 02 00 00 give 513 and FF FF FF FF gives -1. `out` is untouched when the read fails.
Status readInt32At(File& file, std::uint64_t offset, std::int32_t& out) {
    std::uint8_t bytes[4];
    Status status = file.readAt(offset, bytes);
    if (status) {
        out = static_cast<std::int32_t>(readLe32(bytes));
    }
    return status;
}

Status checkMayWrite(const fs::path& path, Rewrite rewrite, const fs::path& shownAs) {
    const fs::path& named = shownAs.empty() ? path : shownAs;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec) {
        return systemError(FileAction::Open, named, ec.value());
    }
    constexpr auto kAnyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // Tested apart from the access check below, which the administrator passes even for a file of
    // mode 0444.
    if ((status.permissions() & kAnyWrite) == fs::perms::none) {
        return refusal(FailureKind::ReadOnlyFile, named);
    }
#ifndef _WIN32
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return systemError(FileAction::Open, named, errno);
    }
    // Ownership matters only for a replacement; writing in place keeps the owner, so there the
    // access check alone decides.
    if (rewrite == Rewrite::Replaced && info.st_uid != geteuid()) {
        return refusal(FailureKind::OwnedByOtherUser, named);
    }
    // AT_EACCESS checks the effective user, the one that opening a file goes by; without it the
    // real user would be tested.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
        return refusal(FailureKind::WriteNotPermitted, named, errno);
    }
#else
    (void)rewrite;
#endif
    return Status::success();
}

Status replaceFile(const fs::path& from, const fs::path& to, const fs::path& shownAs,
                   FileSystem& files) {
    if (const int code = files.rename(from, to); code != 0) {
        return systemError(FileAction::Replace, shownAs.empty() ? to : shownAs, code);
    }
    return Status::success();
}

Status syncFolder(const fs::path& folder, const fs::path& shownAs, FileSystem& files) {
    // The parent path of a bare file name is empty, which stands for the current folder.
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    if (const int code = files.syncFolder(place); code != 0) {
        return systemError(FileAction::Write, shownAs.empty() ? place : shownAs, code);
    }
    return Status::success();
}

Status removeFile(const fs::path& path, const fs::path& shownAs, FileSystem& files) {
    if (const int code = files.remove(path); code != 0) {
        return systemError(FileAction::Remove, shownAs.empty() ? path : shownAs, code);
    }
    return Status::success();
}

Status followLinks(const fs::path& path, fs::path& out) {
    fs::path current = path;
    // Up to 40 links are followed; the extra round lets the target of the fortieth be accepted,
    // and a forty-first link gives ELOOP.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code ec;
        // A missing path is not a link either, so a dangling link resolves to the name it points
        // at.
        if (!fs::is_symlink(fs::symlink_status(current, ec))) {
            out = current;
            return Status::success();
        }
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            return systemError(FileAction::Open, path, ec.value());
        }
        // A relative target counts from the folder of its link: "/a/b" pointing to "../c" becomes
        // "/a/../c", which is not shortened.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return systemError(FileAction::Open, path, ELOOP);
}

Status createUniqueFile(const fs::path& folder, const std::string& stem, unsigned permissions,
                        const fs::path& shownAs, File& file, fs::path& created, FileSystem& files) {
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    int code = EEXIST;
    // Only a taken name is worth another draw; any other error, such as a full disk, ends the loop
    // at once and is the one reported.
    for (int attempt = 0; attempt < kUniqueNameAttempts && code == EEXIST; ++attempt) {
        const fs::path name = temporaryName(place, stem);
        if (file.createNew(name, permissions, shownAs, files)) {
            // Nobody else knows the name yet, so the lock is free.
            file.tryLock();
            created = name;
            return Status::success();
        }
        code = errno;
    }
    return Status::failure(
        {.kind = FailureKind::NoNewFile, .path = shownAs, .other = place, .error = code});
}

Status linkUniqueName(const fs::path& existing, const fs::path& folder, const std::string& stem,
                      const fs::path& shownAs, fs::path& created, FileSystem& files) {
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    int code = EEXIST;
    for (int attempt = 0; attempt < kUniqueNameAttempts && code == EEXIST; ++attempt) {
        const fs::path name = temporaryName(place, stem);
        // Linking fails when the name exists, so it claims the name in one step as the exclusive
        // create does.
        code = files.link(existing, name);
        if (code == 0) {
            created = name;
            return Status::success();
        }
    }
    Status status = systemError(FileAction::Create, shownAs, code);
    errno = code;  // for callers that tell the errors apart
    return status;
}

void removeStaleTemporaryFiles(const fs::path& folder, const std::string& stem) {
    const fs::path place = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    // A folder that cannot be opened gives an empty iteration, so nothing is removed and nothing
    // reported.
    for (const fs::directory_entry& entry : fs::directory_iterator(place, ec)) {
        const fs::path& name = entry.path();
        // Links are ruled out first because is_regular_file follows them and would judge the
        // target.
        if (!isTemporaryName(utf8FromPath(name.filename()), stem) || entry.is_symlink(ec) ||
            !entry.is_regular_file(ec)) {
            continue;
        }
        File held;
        // ReadWrite because the exclusive lock needs a writable descriptor. A file that cannot be
        // opened or is locked by its writer stays.
        if (held.open(name, File::Mode::ReadWrite) && held.tryLock()) {
            // Closed before removal because Windows does not remove an open file.
            held.close();
            fs::remove(name, ec);
        }
    }
}

// Tries a real create instead of reading permission bits, so a read-only or full file system also
// shows. A probe that cannot be removed afterwards does not change the answer.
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
