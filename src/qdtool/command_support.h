#pragma once

// What the commands share: failing with a message, loading a directory, choosing a table and
// reading input.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/directory.h"
#include "store/loader.h"
#include "store/status.h"

namespace CLI {
class App;
}

namespace qd::tool {

// Ends a command: main prints the message to stderr and exits with the code.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message, int exitCode = 1)
        : std::runtime_error(message), m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};

// Throws CommandError with the status message when it failed.
void require(const Status& status);

// A message of the core as the terminal shows it: "\r\n" becomes a plain line break.
std::string terminalText(std::string_view message);

enum class LoadPolicy {
    RequireClean,  // anything but a clean load is refused
    WarnAndUse,    // a change block that had to be ignored is reported on stderr
};

std::unique_ptr<Directory> loadForCommand(const std::filesystem::path& file, LoadPolicy policy);

// Loads a directory that can be used, with the status of its change block; a missing or
// unusable file ends the command.
LoadResult loadUsable(const std::filesystem::path& file);

// Calls `visit` with every record of the store in store order; a damaged store ends the command.
void forEachRecord(const RecordStore& store,
                   const std::function<void(const RecordStore::Record&)>& visit);

// Adds the required option --table residential|organisation.
void addTableOption(CLI::App& command, TableKind& table);

std::string_view tableName(TableKind table);

// The whole content of a file, or of standard input for "-".
std::string readInput(const std::string& source);

}  // namespace qd::tool
