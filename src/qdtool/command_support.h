#pragma once

// What the commands share: failing with a message, loading a directory, choosing a table and
// reading input.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "store/directory.h"
#include "store/directory_lock.h"
#include "store/loader.h"
#include "store/status.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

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

// A command line that asks for something impossible: exit code 2.
inline constexpr int kUsageExitCode = 2;

class UsageError : public CommandError {
public:
    explicit UsageError(const std::string& message) : CommandError(message, kUsageExitCode) {}
};

// Writes a message on stderr, each of its lines starting with "qdtool: ".
void reportMessage(std::string_view message);

// Ends the command: standard output could not be written, for the system's reason `code`.
[[noreturn]] void outputFailed(int code);

// Flushes standard output; false, with the message reported, when it could not be written.
// `earlier` is the reason of a write that may have failed before, when the flush gives none.
bool flushOutput(int earlier = 0);

// Throws CommandError with the status message when it failed.
void require(const Status& status);

// A line that begins as a sentence ("Cannot open ...") in lower case, as the messages continue
// "qdtool: "; a word in capitals ("FILE is required") stays.
std::string lowerFirstWord(std::string_view line);

// A message of the core as the terminal shows it: "\r\n" becomes a plain line break.
std::string terminalText(std::string_view message);

enum class LoadPolicy {
    RequireClean,  // anything but a clean load is refused
    WarnAndUse,    // a change block that had to be ignored is reported on stderr
};

// Takes the directory's writer lock for the rest of the command; another writer holding it past
// `wait`, or a lock that cannot be taken, ends the command (exit code 1).
DirectoryLock lockForWriting(const std::filesystem::path& file,
                             std::chrono::milliseconds wait = kLockWait);

// The group of a file about to be written anew, to tell afterwards whether it kept it.
class GroupWatch {
public:
    explicit GroupWatch(const std::filesystem::path& file);
    // Warns when the file now has another group: a user outside the old group cannot give it to
    // the new file, which then leaves the group's permissions out.
    void reportChange() const;

private:
    std::filesystem::path m_file;
    std::optional<unsigned> m_group;
};

// Adds the option --wait SECONDS: how long a writer waits for another one to finish.
void addWaitOption(CLI::App& command, std::chrono::milliseconds& wait);

std::unique_ptr<Directory> loadForCommand(const std::filesystem::path& file, LoadPolicy policy,
                                          const LoadOptions& options = {});
// The same, with all that the load gives.
LoadResult loadWithPolicy(const std::filesystem::path& file, LoadPolicy policy,
                          const LoadOptions& options);

// Loads a directory that can be used, with the status of its change block; a missing or
// unusable file ends the command.
LoadResult loadUsable(const std::filesystem::path& file, const LoadOptions& options = {});

// Calls `visit` with every record of the store in store order; a damaged store ends the command.
void forEachRecord(const RecordStore& store,
                   const std::function<void(const RecordStore::Record&)>& visit);

// Adds the required option --table residential|organisation.
void addTableOption(CLI::App& command, TableKind& table);
// The same option where it may be left out.
void addTableOption(CLI::App& command, std::optional<TableKind>& table,
                    const std::string& description);

// The value of a number option: decimal digits only, from `min` to `max`; otherwise a usage error
// that names the option.
std::uint64_t wholeNumber(std::string_view option, std::string_view text, std::uint64_t min,
                          std::uint64_t max);

// Adds an option whose value wholeNumber() checks; `valueName` stands for it in the help.
CLI::Option* addNumberOption(CLI::App& command, const std::string& name,
                             std::function<void(std::uint64_t)> store, std::uint64_t min,
                             std::uint64_t max, const std::string& valueName,
                             const std::string& description);

template <typename Number>
CLI::Option* addNumberOption(CLI::App& command, const std::string& name, Number& target, Number min,
                             Number max, const std::string& valueName,
                             const std::string& description) {
    return addNumberOption(
        command, name, [&target](std::uint64_t value) { target = static_cast<Number>(value); },
        static_cast<std::uint64_t>(min), static_cast<std::uint64_t>(max), valueName, description);
}

std::string_view tableName(TableKind table);

// "1 record", "2 records": the count with the word in its number.
std::string counted(std::size_t count, std::string_view one, std::string_view many);

// The text formats of export and import.
enum class TextFormat { Tsv, Csv };

// Adds the option --format tsv|csv; `store` receives the format given.
void addFormatOption(CLI::App& command, std::function<void(TextFormat)> store,
                     const std::string& description);

}  // namespace qd::tool
