/*
 * Turns the status of a load into one English message that a command can print or throw. Two
 * statuses describe a directory that is still used, without some or all of its changes; the other
 * failures describe a file that cannot be loaded. The status alone picks the text, except that a
 * failed open takes its words from the reason and a damaged header has the file's size looked up
 * again.
 */
#include "qdtool/load_messages.h"

#include <system_error>

#include "qdtool/command_support.h"
#include "qdtool/failure_text.h"
#include "store/path_text.h"

namespace qd::tool {

std::string loadMessage(const LoadResult& result, const std::filesystem::path& file) {
    return loadMessage(result.status, result.reason, file);
}

std::string loadMessage(LoadStatus status, const Failure& reason,
                        const std::filesystem::path& file) {
    const std::string name = utf8FromPath(file);
    switch (status) {
        case LoadStatus::Ok:
            return {};
        case LoadStatus::VersionMismatch:
            return "the change block of " + name +
                   " belongs to another version of the file: it is ignored, the directory is "
                   "used as it was at its last optimisation";
        case LoadStatus::DamagedChangeBlock:
            return "the change block of " + name +
                   " is damaged: the changes after the damage are ignored";
        case LoadStatus::MissingFile:
            return "no such directory file: " + name;
        case LoadStatus::CannotOpen:
            return lowerFirstWord(failureText(reason));
        case LoadStatus::DamagedHeader:
            // When the size cannot be read, file_size sets error and returns the largest value,
            // not 0, so the message falls back to the damaged header.
            if (std::error_code error; std::filesystem::file_size(file, error) == 0 && !error) {
                return name + " is empty: it is no directory file";
            }
            return "the header of " + name + " is damaged: the file cannot be used";
        case LoadStatus::UnsupportedFormat:
            return name +
                   " has a directory format that this version does not know; a newer "
                   "version is at " +
                   std::string(kDefaultWebAddress);
        case LoadStatus::DamagedBase:
            return "the base data of " + name + " is damaged: the file cannot be loaded";
    }
    // Reached only by a value outside the cases above; without a default, compilers can warn about
    // a status that has no case.
    return "cannot load " + name;
}

}  // namespace qd::tool
