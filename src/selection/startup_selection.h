#pragma once

// Which directories the chooser offers at start-up and which one is loaded first, and how a path
// from the command line or from a drop becomes a directory name and an entry. Texts are UTF-8.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "selection/entry_list.h"

namespace qd {

// A directory file as the chooser knows it.
struct DirectoryChoice {
    std::string directoryName;  // the path without ".qd"; the bare name in the working folder
    std::string entry;          // FileNameToEntry of it
};

// True for the name of a directory file: it ends with ".qd" exactly and holds no '*', which
// would be taken for the folder mark of an entry.
bool isDirectoryFileName(std::string_view name);

// The names in `folder` that are directory file names of regular files (also through a symbolic
// link), in no particular order. Other entries so named (a folder, a FIFO, a device), which could
// only fail or hang when opened, are left out; `others`, when given, receives their names. A
// folder that cannot be read lists nothing.
std::vector<std::string> listDirectoryFiles(const std::filesystem::path& folder,
                                            std::vector<std::string>* others = nullptr);

// A path given on the command line or dropped on the window: one pair of enclosing double quotes
// is removed, a file in the working folder keeps only its name. Nothing when the path does not
// name a directory file.
std::optional<DirectoryChoice> directoryFileFromPath(std::string_view path,
                                                     const std::filesystem::path& workingFolder);

struct StartupInput {
    std::vector<std::string> listedNames;  // listDirectoryFiles of the working folder
    std::vector<std::string> arguments;    // the command line without the program
    std::string lastBase;                  // the remembered directory name
    std::filesystem::path workingFolder;
};

struct StartupSelection {
    std::vector<std::string> entries;     // every entry, in the order given
    std::optional<std::size_t> selected;  // index into `entries`; none when there are none
    std::string directoryName;            // the directory to load; empty when none is selected
};

// Lists the working folder's directories, adds a file named by the only command-line argument,
// and selects the entry of that file, else the one of `lastBase`, else the first entry in `order`.
// A chooser that keeps its entries in another order passes its own comparison, so that "first"
// means the same to both.
StartupSelection selectAtStartup(const StartupInput& input, const EntryOrder& order = entryLess);

}  // namespace qd
