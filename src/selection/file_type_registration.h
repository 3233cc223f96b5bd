#pragma once

// Makes the desktop open directory files with this program: a shared-mime-info type for "*.qd",
// a desktop entry that runs the program with the file, and an icon, all under the user's data
// folder. An installed program leaves that to its system-wide desktop entry. Every failure is
// silent; the result only tells tests what happened.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

enum class RegistrationResult {
    Skipped,    // read-only working folder, or no program path or data folder to use
    Installed,  // the installation's own desktop entry opens the files; nothing written
    Current,    // the stored desktop entry already runs this program; nothing written
    Written,    // every file written; the desktop's caches were updated where their tools exist
    Failed,     // a file could not be written; the next start tries again
};

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; empty when neither is
// known.
std::filesystem::path userDataHome();

// The folders of $XDG_DATA_DIRS that are absolute paths; /usr/local/share and /usr/share when it
// names none.
std::vector<std::filesystem::path> systemDataDirs();

// The file name of the desktop entry that an installation puts into share/applications.
std::string_view installedDesktopEntryName();

// True when the program is PREFIX/bin/NAME, PREFIX/share/applications holds the installed desktop
// entry, and PREFIX/share is one of `dataDirs`: the desktop then finds that entry for this
// program, so a registration of the user's own would only shadow it.
bool isInstalledEntryVisible(const std::filesystem::path& programPath,
                             const std::vector<std::filesystem::path>& dataDirs);

// The Exec value of the desktop entry: the program path quoted and escaped for a desktop entry
// file, then the placeholder of one local file.
std::string desktopExec(std::string_view programPath);

// `programPath` is the full path of the running program; `dataHome` usually userDataHome(),
// `dataDirs` systemDataDirs(). Writes nothing outside `dataHome`.
RegistrationResult RegisterFileType(const std::filesystem::path& programPath,
                                    bool workingFolderReadOnly,
                                    const std::filesystem::path& dataHome,
                                    const std::vector<std::filesystem::path>& dataDirs);

}  // namespace qd
