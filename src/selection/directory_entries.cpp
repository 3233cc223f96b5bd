/*
 * Turns paths into chooser entries and back by splitting text at the last '/' and at the first
 * '*'. FileNameToEntry and EntryToDirectoryName mirror each other, so a change to the entry layout
 * in one has to be made in the other. isInWorkingFolder is the part that asks the file system: it
 * compares canonical folders instead of their spelling.
 */
#include "selection/directory_entries.h"

#include <algorithm>
#include <system_error>

#include "store/format.h"
#include "store/path_text.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr char kSeparator = '/';
constexpr std::string_view kExtension = format::kFileExtension;
constexpr std::string_view kFolderMark = " *";

bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view trimBlanks(std::string_view text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    // For text that is all blanks `first` is the end and `last` the beginning, so the comparison
    // yields an empty view instead of a reversed range.
    return first < last ? std::string_view(first, last) : std::string_view();
}

fs::path canonicalFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(folder, ec);
    if (ec) {
        return {};
    }
    // A part that does not exist keeps its trailing separator; "/a/" and "/a" are one folder.
    if (canonical.has_relative_path() && !canonical.has_filename()) {
        canonical = canonical.parent_path();
    }
    return canonical;
}

}  // namespace

std::string_view fileNamePart(std::string_view path) {
    const std::size_t slash = path.rfind(kSeparator);
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view folderPart(std::string_view path) {
    const std::size_t slash = path.rfind(kSeparator);
    if (slash == std::string_view::npos) {
        return {};
    }
    // "/tel.qd" gives "/", "/a/tel.qd" gives "/a".
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string FileNameToEntry(std::string_view fileName) {
    std::string name(fileNamePart(fileName));
    if (const std::size_t extension = name.find(kExtension); extension != std::string::npos) {
        name.erase(extension, kExtension.size());
    }
    std::string entry = " " + name;
    if (const std::string_view folder = folderPart(fileName); !folder.empty()) {
        entry.append(kFolderMark).append(folder);
    }
    return entry;
}

std::string EntryToDirectoryName(std::string_view entry) {
    const std::size_t star = entry.find('*');
    if (star == std::string_view::npos) {
        return std::string(trimBlanks(entry));
    }
    // The name sits between the leading space and the " *" before the folder.
    const std::size_t nameLength = star >= 2 ? star - 2 : 0;
    const std::string_view name = entry.substr(1, nameLength);
    std::string folder(entry.substr(star + 1));
    // The root already ends with its separator.
    if (folder.empty() || folder.back() != kSeparator) {
        folder += kSeparator;
    }
    return std::string(trimBlanks(folder.append(name)));
}

std::string ExpandLongPath(std::string path) {
    return path;
}

bool isInWorkingFolder(std::string_view path, const fs::path& workingFolder) {
    const fs::path working = canonicalFolder(workingFolder);
    // An absolute folder replaces the working folder in this join; an empty one only adds a
    // trailing separator, which canonicalFolder removes.
    const fs::path folder = canonicalFolder(workingFolder / pathFromUtf8(folderPart(path)));
    // Failed lookups give empty paths, and two of those must not count as the same folder.
    return !working.empty() && folder == working;
}

}  // namespace qd
