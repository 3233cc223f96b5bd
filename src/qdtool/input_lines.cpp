#include "qdtool/input_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

#include "qdtool/command_support.h"
#include "qdtool/failure_text.h"
#include "store/file_io.h"
#include "store/path_text.h"

namespace qd::tool {

namespace {

[[noreturn]] void cannotRead(const std::string& name, int code) {
    throw CommandError("cannot read " + name + ": " + std::strerror(code));
}

[[noreturn]] void notInput(const std::string& name, FileKind kind) {
    throw CommandError("cannot read " + name + ": it is " + std::string(fileKindText(kind)) +
                       ", not a file");
}

#ifdef _WIN32
// Windows has no FIFOs to wait on nor sockets to name: a file or a console is read, a folder
// cannot be opened.
int openInput(const std::string& name) {
    const std::filesystem::path path = pathFromUtf8(name);
    const int descriptor = _wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) {
        const int code = errno;
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            notInput(name,
                     FileKind::Folder);  // which Windows refuses to open as "Permission denied"
        }
        cannotRead(name, code);
    }
    return descriptor;
}

int nextByte(std::FILE* file) {
    return std::getc(file);
}
#else

// Opened without waiting first, to see what it is. A FIFO so opened would read as empty until a
// writer comes, so it is opened again to wait for one (no lock is held yet); regular files and
// character devices (a terminal) are read as they are; anything else is refused.
int openInput(const std::string& name) {
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int code = errno;
        struct stat info {};
        if (::stat(name.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
            notInput(name, fileKind(info.st_mode));  // a socket cannot be opened at all
        }
        cannotRead(name, code);
    }
    struct stat info {};
    if (fstat(descriptor, &info) != 0) {
        const int code = errno;
        ::close(descriptor);
        cannotRead(name, code);
    }
    if (S_ISFIFO(info.st_mode)) {
        ::close(descriptor);
        const int waiting = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (waiting < 0) {
            cannotRead(name, errno);
        }
        return waiting;
    }
    if (!S_ISREG(info.st_mode) && !S_ISCHR(info.st_mode)) {
        ::close(descriptor);
        notInput(name, fileKind(info.st_mode));
    }
    if (fcntl(descriptor, F_SETFL, O_RDONLY) != 0) {
        const int code = errno;
        ::close(descriptor);
        cannotRead(name, code);
    }
    return descriptor;
}

int nextByte(std::FILE* file) {
    return getc_unlocked(file);
}
#endif

}  // namespace

InputLines::InputLines(const std::string& source, std::size_t maxLine, std::string what,
                       std::string limitNote)
    : m_name(source == "-" ? "standard input" : source),
      m_what(std::move(what)),
      m_limitNote(std::move(limitNote)),
      m_maxLine(maxLine) {
    if (source == "-") {
        m_file = stdin;
        return;
    }
    const int descriptor = openInput(source);
    m_file = fdopen(descriptor, "rb");
    if (m_file == nullptr) {
        const int code = errno;
        ::close(descriptor);
        cannotRead(m_name, code);
    }
    m_owned = true;
}

InputLines::~InputLines() {
    if (m_owned) {
        std::fclose(m_file);
    }
}

int InputLines::get() {
    if (m_pending != EOF) {
        const int ch = m_pending;
        m_pending = EOF;
        return ch;
    }
    const int ch = nextByte(m_file);
    if (ch == EOF && std::ferror(m_file) != 0) {
        cannotRead(m_name, errno != 0 ? errno : EIO);
    }
    return ch;
}

void InputLines::unget(int ch) {
    m_pending = ch;
}

bool InputLines::next(std::string& line) {
    line.clear();
    int ch = get();
    if (ch == EOF) {
        return false;
    }
    ++m_number;
    for (; ch != EOF; ch = get()) {
        if (line.size() >= m_maxLine) {
            throw CommandError(m_what + " " + std::to_string(m_number) + " is longer than " +
                               std::to_string(m_maxLine) + " bytes" + m_limitNote);
        }
        line += static_cast<char>(ch);
        if (ch == '\n') {
            break;
        }
        if (ch == '\r') {
            const int after = get();
            if (after == '\n') {
                line += '\n';
            } else if (after != EOF) {
                unget(after);
            }
            break;
        }
    }
    return true;
}

}  // namespace qd::tool
