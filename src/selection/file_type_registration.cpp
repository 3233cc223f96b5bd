#include "selection/file_type_registration.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;
#endif

namespace qd {

namespace fs = std::filesystem;

namespace {

// Inside the double quotes of an Exec argument '"', '`', '$' and '\' take a backslash, and '%'
// is doubled so that it is not read as a field code.
std::string quotedExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    return quoted + '"';
}

// The escapes of a string value, applied to the whole value after the quoting.
std::string escapedStringValue(std::string_view value) {
    std::string escaped;
    for (const char c : value) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

#include "selection/desktop_facts.inc"

constexpr std::string_view kApplicationsFolder = "applications";

#ifndef _WIN32

constexpr std::string_view kDescription = "База данных телефонного справочника";
constexpr std::string_view kIconName = "qd";
constexpr std::string_view kMimeFolder = "mime";
constexpr std::string_view kMimePackageFile = "mime/packages/qd-directory.xml";
constexpr std::string_view kDesktopEntry = "applications/qd.desktop";
constexpr std::string_view kIcon = "icons/hicolor/scalable/apps/qd.svg";
constexpr std::string_view kExecKey = "Exec=";

// Hidden from menus: the entry exists so that the file manager opens directory files.
std::string desktopEntry(std::string_view exec) {
    return "[Desktop Entry]\nType=Application\nName=qd\nComment=" + std::string(kDescription) +
           "\n" + std::string(kExecKey) + std::string(exec) + "\nIcon=" + std::string(kIconName) +
           "\nMimeType=" + std::string(kMimeType) + ";\nTerminal=false\nNoDisplay=true\n";
}

bool isCurrent(const fs::path& desktopFile, std::string_view exec) {
    std::ifstream in(desktopFile);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(kExecKey)) {
            return line.substr(kExecKey.size()) == exec;
        }
    }
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Written beside the target and renamed into place, so that a reader never sees half a file. The
// file beside is created exclusively: a link planted under its name is removed, never followed.
bool writeReplacing(const fs::path& target, std::string_view content) {
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        return false;
    }
    std::string besideName(".");
    besideName.append(target.filename().string()).append(".");
    besideName.append(std::to_string(::getpid())).append(".new");
    const fs::path beside = target.parent_path() / besideName;
    ::unlink(beside.c_str());
    const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = writeAll(fd, content);
    if (::close(fd) == 0 && written && ::rename(beside.c_str(), target.c_str()) == 0) {
        return true;
    }
    ::unlink(beside.c_str());
    return false;
}

// Runs `tool folder` from PATH without a shell, silenced, and waits for it; a missing or
// failing tool changes nothing.
void runIfPresent(const char* tool, const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return;
    }
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::string name = tool;
    std::string argument = folder.string();
    char* argv[] = {name.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, tool, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

#endif

}  // namespace

fs::path userDataHome() {
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data != nullptr && fs::path(data).is_absolute()) {
        return data;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && fs::path(home).is_absolute()) {
        return fs::path(home) / ".local" / "share";
    }
    return {};
}

std::vector<fs::path> systemDataDirs() {
    std::vector<fs::path> dirs;
    std::string_view list;
    if (const char* value = std::getenv("XDG_DATA_DIRS")) {
        list = value;
    }
    while (!list.empty()) {
        const std::size_t colon = std::min(list.find(':'), list.size());
        if (const fs::path dir = list.substr(0, colon); dir.is_absolute()) {
            dirs.push_back(dir);
        }
        list.remove_prefix(std::min(colon + 1, list.size()));
    }
    if (dirs.empty()) {
        dirs = {"/usr/local/share", "/usr/share"};
    }
    return dirs;
}

std::string_view installedDesktopEntryName() {
    return kInstalledDesktopEntry;
}

bool isInstalledEntryVisible(const fs::path& programPath, const std::vector<fs::path>& dataDirs) {
    const fs::path share = programPath.parent_path().parent_path() / "share";
    std::error_code ec;
    if (programPath.parent_path().filename() != "bin" ||
        !fs::is_regular_file(share / kApplicationsFolder / kInstalledDesktopEntry, ec)) {
        return false;
    }
    // The same folder however it is spelled: a trailing slash, a link such as /usr/local.
    return std::any_of(dataDirs.begin(), dataDirs.end(), [&share](const fs::path& dir) {
        std::error_code ignored;
        return fs::equivalent(dir, share, ignored);
    });
}

std::string desktopExec(std::string_view programPath) {
    return escapedStringValue(quotedExecArgument(programPath) + " %f");
}

#ifdef _WIN32

// The registry form of the registration is not built; Windows starts stay unregistered.
RegistrationResult RegisterFileType(const fs::path&, bool, const fs::path&,
                                    const std::vector<fs::path>&) {
    return RegistrationResult::Skipped;
}

#else

RegistrationResult RegisterFileType(const fs::path& programPath, bool workingFolderReadOnly,
                                    const fs::path& dataHome,
                                    const std::vector<fs::path>& dataDirs) {
    if (workingFolderReadOnly || programPath.empty() || !dataHome.is_absolute()) {
        return RegistrationResult::Skipped;
    }
    if (isInstalledEntryVisible(programPath, dataDirs)) {
        return RegistrationResult::Installed;
    }
    const std::string exec = desktopExec(programPath.string());
    if (isCurrent(dataHome / kDesktopEntry, exec)) {
        return RegistrationResult::Current;
    }
    // The desktop entry goes last: its Exec marks the registration as complete.
    if (!writeReplacing(dataHome / kIcon, kIconSvg) ||
        !writeReplacing(dataHome / kMimePackageFile, kMimePackage) ||
        !writeReplacing(dataHome / kDesktopEntry, desktopEntry(exec))) {
        return RegistrationResult::Failed;
    }
    runIfPresent("update-mime-database", dataHome / kMimeFolder);
    runIfPresent("update-desktop-database", dataHome / kApplicationsFolder);
    return RegistrationResult::Written;
}

#endif

}  // namespace qd
