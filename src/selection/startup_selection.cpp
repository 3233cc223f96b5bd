/*
 * Collects directory file names, turns a given path into a name and entry, and settles what is
 * loaded first. listDirectoryFiles supplies the bare names that selectAtStartup receives in its
 * input; directoryFileFromPath handles a lone argument there. Entries are completed and sorted
 * before one is looked up, because the selection is an index into the sorted list.
 */
#include "selection/startup_selection.h"

#include <algorithm>
#include <system_error>

#include "selection/directory_entries.h"
#include "store/format.h"
#include "store/path_text.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = format::kFileExtension;

std::string_view withoutEnclosingQuotes(std::string_view text) {
    if (text.starts_with('"')) {
        text.remove_prefix(1);
    }
    // Tests the already shortened text, so a text that is one single quote becomes empty and is
    // not cut twice.
    if (text.ends_with('"')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string withoutExtension(std::string_view fileName) {
    // Cuts by length without looking at the bytes, so the name must already have passed
    // isDirectoryFileName.
    return std::string(fileName.substr(0, fileName.size() - kExtension.size()));
}

}  // namespace

bool isDirectoryFileName(std::string_view name) {
    return name.ends_with(kExtension) && name.find('*') == std::string_view::npos;
}

std::vector<std::string> listDirectoryFiles(const fs::path& folder,
                                            std::vector<std::string>* others) {
    std::vector<std::string> names;
    std::error_code ec;
    // The error code overloads do not throw; an error in the middle of the listing ends the loop
    // and keeps the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = utf8FromPath(it->path().filename());
        if (!isDirectoryFileName(name)) {
            continue;
        }
        // A link that leads nowhere stays: loading it says that the file is missing.
        std::error_code statusError;
        // status() follows links, so a link to a folder or a FIFO is left out like its target.
        const fs::file_status status = it->status(statusError);
        if (!fs::exists(status) || fs::is_regular_file(status)) {
            names.push_back(std::move(name));
        } else if (others != nullptr) {
            others->push_back(std::move(name));
        }
    }
    return names;
}

std::optional<DirectoryChoice> directoryFileFromPath(std::string_view path,
                                                     const fs::path& workingFolder) {
    std::string file = ExpandLongPath(std::string(withoutEnclosingQuotes(path)));
    if (!isDirectoryFileName(fileNamePart(file))) {
        return std::nullopt;
    }
    // The bare name gives the same entry as the listed file; with its folder kept, the file would
    // appear twice in the chooser.
    if (isInWorkingFolder(file, workingFolder)) {
        file = std::string(fileNamePart(file));
    }
    return DirectoryChoice{withoutExtension(file), FileNameToEntry(file)};
}

StartupSelection selectAtStartup(const StartupInput& input, const EntryOrder& order) {
    StartupSelection result;
    for (const std::string& name : input.listedNames) {
        result.entries.push_back(std::string(" ").append(withoutExtension(name)));
    }
    result.directoryName = input.lastBase;
    // With no argument, several, or one that is not a directory file, the remembered name stays.
    if (input.arguments.size() == 1) {
        if (auto choice = directoryFileFromPath(input.arguments.front(), input.workingFolder)) {
            result.directoryName = std::move(choice->directoryName);
            // Only an exact match is the same file: Linux names differ by letter case.
            if (std::find(result.entries.begin(), result.entries.end(), choice->entry) ==
                result.entries.end()) {
                result.entries.push_back(std::move(choice->entry));
            }
        }
    }
    std::sort(result.entries.begin(), result.entries.end(), order);

    const std::string wanted = FileNameToEntry(result.directoryName);
    // With " tel" listed and " Tel" wanted, the match ignoring case selects " tel", and the
    // directory name becomes "tel" below, so that the file that exists is loaded.
    result.selected = findEntry(result.entries, wanted);
    if (!result.selected && !result.entries.empty()) {
        result.selected = 0;
    }
    // A name that was found only ignoring case, or not at all, takes the selected entry's name.
    if (!result.selected) {
        result.directoryName.clear();
    } else if (result.entries[*result.selected] != wanted) {
        result.directoryName = EntryToDirectoryName(result.entries[*result.selected]);
    }
    return result;
}

}  // namespace qd
