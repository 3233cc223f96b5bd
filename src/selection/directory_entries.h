#pragma once

// Entry texts of the directory chooser and the directory names behind them. Texts are UTF-8, the
// bytes of Linux file names as they are; '/' separates folders. A directory name is the path of a
// directory file without ".qd": the bare name for a file in the working folder, folder and name
// for a file elsewhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace qd {

// " name" for a name without folder, " name *folder" otherwise. The first ".qd" of the name is
// dropped, so a directory name and its file path give the same entry.
std::string FileNameToEntry(std::string_view fileName);

// The directory name behind an entry: the folder after the first '*' joined with the name before
// it, trimmed of blanks and control characters at both ends.
std::string EntryToDirectoryName(std::string_view entry);

// File systems without short (8.3) names have nothing to expand: the path comes back unchanged.
std::string ExpandLongPath(std::string path);

// Everything after the last '/'.
std::string_view fileNamePart(std::string_view path);

// Everything before the last '/', keeping the '/' of the root; empty for a bare name.
std::string_view folderPart(std::string_view path);

// True when the folder of `path` is the working folder, compared as canonical paths (so a link
// to the working folder counts as it). A bare name or a relative path is taken from the working
// folder.
bool isInWorkingFolder(std::string_view path, const std::filesystem::path& workingFolder);

}  // namespace qd
