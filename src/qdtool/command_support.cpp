/*
 * Shared groundwork of the tool's commands: option parsing, locking, loading, and messages on
 * stderr. Failures leave as exceptions, UsageError for a bad option value and CommandError for
 * work that could not be done, while warnings go through reportMessage and let the command
 * continue. Loading is layered: loadForCommand calls loadWithPolicy, which calls loadUsable, and
 * each layer narrows what the one below returns.
 */
#include "qdtool/command_support.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <grp.h>
#endif
#include <CLI/CLI.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "qdtool/failure_text.h"
#include "qdtool/load_messages.h"
#include "store/path_text.h"

namespace qd::tool {

namespace fs = std::filesystem;

namespace {

// Code 0 would be worded as success, so an unknown reason is given as EIO, a general input/output
// error.
std::string outputFailure(int code) {
    return std::string("cannot write the output: ") + std::strerror(code != 0 ? code : EIO);
}

}  // namespace

void outputFailed(int code) {
    throw CommandError(outputFailure(code));
}

// Unlike outputFailed, this reports the failure itself and returns false instead of throwing.
bool flushOutput(int earlier) {
    errno = 0;
    std::cout.flush();  // flushes stdout too: the first error's reason is in errno from here
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0 && std::cout.good()) {
        return true;
    }
    // A stream that had already failed before this call can leave errno at 0; `earlier` then
    // supplies the reason, and if that is 0 as well, outputFailure falls back to EIO.
    reportMessage(outputFailure(errno != 0 ? errno : earlier));
    return false;
}

void require(const Status& status) {
    if (!status) {
        throw CommandError(failureText(status.reason()));
    }
}

namespace {

bool isAsciiUpper(char ch) {
    return ch >= 'A' && ch <= 'Z';
}

bool isAsciiLower(char ch) {
    return ch >= 'a' && ch <= 'z';
}

}  // namespace

std::string lowerFirstWord(std::string_view line) {
    std::string text(line);
    // The second letter must be lower case, so "Cannot open" becomes "cannot open" while an
    // abbreviation such as "CSV" keeps its capitals. Text of one character stays as it is.
    if (text.size() > 1 && isAsciiUpper(text[0]) && isAsciiLower(text[1])) {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

void reportMessage(std::string_view message) {
    const std::string text = terminalText(message);
    std::size_t start = 0;
    // With `<=` an empty message still prints one prefixed line, and a message ending in a line
    // feed prints a last line holding just the prefix. After the last line `start` is size + 1,
    // which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::cerr << "qdtool: " << lowerFirstWord(std::string_view(text).substr(start, end - start))
                  << '\n';
        start = end + 1;
    }
}

std::string terminalText(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        // Only a CR directly before LF is dropped; a lone CR stays in the text.
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            continue;
        }
        text += message[i];
    }
    return text;
}

DirectoryLock lockForWriting(const fs::path& file, std::chrono::milliseconds wait) {
    DirectoryLock lock;
    std::error_code error;
    if (!fs::exists(file, error)) {
        return lock;  // loading says that the file is missing; no lock file is left beside nothing
    }
    if (const WriteResult locked = DirectoryLock::acquire(file, lock, wait); !locked) {
        throw CommandError(writeOutcomeText(locked));
    }
    return lock;
}

namespace {

// Windows files have no group to keep.
std::optional<unsigned> groupOf([[maybe_unused]] const fs::path& file) {
#ifdef _WIN32
    return std::nullopt;
#else
    struct stat info {};
    // A file that cannot be examined has no known group, which keeps GroupWatch silent about it.
    if (::stat(file.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_gid;
#endif
}

std::string groupName(unsigned group) {
#ifdef _WIN32
    return std::to_string(group);
#else
    const struct group* entry = getgrgid(group);
    // A group without an entry is shown by its number. The name is copied into the returned
    // string, because getgrgid may reuse its storage on the next call and reportChange asks for
    // two names.
    return entry != nullptr ? entry->gr_name : std::to_string(group);
#endif
}

}  // namespace

// The group is read here, so the watch must be created before the file is replaced; created later,
// it would compare the new group with itself.
GroupWatch::GroupWatch(const fs::path& file) : m_file(file), m_group(groupOf(file)) {}

void GroupWatch::reportChange() const {
    const std::optional<unsigned> now = groupOf(m_file);
    if (m_group && now && *now != *m_group) {
        reportMessage("warning: " + utf8FromPath(m_file) + " now belongs to the group " +
                      groupName(*now) + ", not " + groupName(*m_group) +
                      ": this user is not in that group, so the new file could not keep it and "
                      "leaves the group's permissions out");
    }
}

LoadResult loadUsable(const fs::path& file, const LoadOptions& options) {
    LoadResult result = loadDirectory(file, options);
    // Unusable results stop here under either policy, so callers of this function get only usable
    // ones.
    if (!result.usable()) {
        throw CommandError(loadMessage(result, file));
    }
    return result;
}

std::unique_ptr<Directory> loadForCommand(const fs::path& file, LoadPolicy policy,
                                          const LoadOptions& options) {
    return std::move(loadWithPolicy(file, policy, options).directory);
}

LoadResult loadWithPolicy(const fs::path& file, LoadPolicy policy, const LoadOptions& options) {
    LoadResult result = loadUsable(file, options);
    if (result.status != LoadStatus::Ok) {
        // The status is not Ok, but the directory is usable: RequireClean turns the load message
        // into a failure, any other policy prints it and goes on.
        if (policy == LoadPolicy::RequireClean) {
            throw CommandError(loadMessage(result, file) +
                               "\nrefused: the file does not load cleanly");
        }
        reportMessage(loadMessage(result, file));
    }
    return result;
}

namespace {

TableKind tableNamed(const std::string& name) {
    // Names are matched exactly, case included, against tableName, so the accepted words and the
    // printed ones stay the same.
    for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
        if (name == tableName(kind)) {
            return kind;
        }
    }
    throw UsageError("unknown table '" + name + "': use residential or organisation");
}

}  // namespace

void addTableOption(CLI::App& command, TableKind& table) {
    command
        .add_option_function<std::string>(
            "--table", [&table](const std::string& name) { table = tableNamed(name); },
            "the table to work on")
        ->required()
        ->type_name("residential|organisation");
}

void addTableOption(CLI::App& command, std::optional<TableKind>& table,
                    const std::string& description) {
    // Not required, unlike the overload above: without the option `table` keeps its value, so an
    // empty one tells the caller that no table was named.
    command
        .add_option_function<std::string>(
            "--table", [&table](const std::string& name) { table = tableNamed(name); }, description)
        ->type_name("residential|organisation");
}

std::uint64_t wholeNumber(std::string_view option, std::string_view text, std::uint64_t min,
                          std::uint64_t max) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be digits: "12x" yields 12 but stops before the end, and is refused. A
    // value too large for 64 bits is refused through `error`; both bounds are inclusive.
    if (text.empty() || text.front() == '-' || error != std::errc{} || stop != end || value < min ||
        value > max) {
        throw UsageError(std::string(option) + " must be a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max) + ", not '" +
                         std::string(text) + "'");
    }
    return value;
}

CLI::Option* addNumberOption(CLI::App& command, const std::string& name,
                             std::function<void(std::uint64_t)> store, std::uint64_t min,
                             std::uint64_t max, const std::string& valueName,
                             const std::string& description) {
    return command
        .add_option_function<std::string>(
            name,
            [name, store = std::move(store), min, max](const std::string& text) {
                store(wholeNumber(name, text, min, max));
            },
            description)
        ->type_name(valueName);
}

std::string_view tableName(TableKind table) {
    return table == TableKind::Residential ? "residential" : "organisation";
}

std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    // Zero takes the plural: counted(0, "line", "lines") gives "0 lines".
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void addFormatOption(CLI::App& command, std::function<void(TextFormat)> store,
                     const std::string& description) {
    command
        .add_option_function<std::string>(
            "--format",
            [store = std::move(store)](const std::string& name) {
                // Checked before `store` is called, so a refused name leaves the caller's format
                // unchanged.
                if (name != "tsv" && name != "csv") {
                    throw UsageError("unknown format '" + name + "': use tsv or csv");
                }
                store(name == "csv" ? TextFormat::Csv : TextFormat::Tsv);
            },
            description)
        ->type_name("tsv|csv");
}

void addWaitOption(CLI::App& command, std::chrono::milliseconds& wait) {
    // A day is longer than any write; the bound keeps the milliseconds in range.
    constexpr std::uint64_t kMaxWait = 24 * 60 * 60;
    // Without the option `wait` keeps the value it came with; the help text names kLockWait, so it
    // has to start with that for the text to hold.
    addNumberOption(
        command, "--wait", [&wait](std::uint64_t seconds) { wait = std::chrono::seconds(seconds); },
        0, kMaxWait, "SECONDS",
        "how long to wait for another program writing the file (default " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kLockWait).count()) +
            ")");
}

void forEachRecord(const RecordStore& store,
                   const std::function<void(const RecordStore::Record&)>& visit) {
    // Positions start at 1 and the end is inclusive. The step to the next record is taken only
    // after this one was read successfully; on damage the records before it have already been
    // visited.
    for (std::size_t position = 1; position <= store.length();
         position = store.nextPosition(position)) {
        const auto record = store.recordAt(position);
        if (!record) {
            throw CommandError("the record store is damaged at position " +
                               std::to_string(position));
        }
        visit(*record);
    }
}

}  // namespace qd::tool
