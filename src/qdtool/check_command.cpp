// qdtool check: exit status 0 when the file loads cleanly, otherwise the load message and 1.

#include <CLI/CLI.hpp>
#include <memory>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/load_messages.h"
#include "store/journal.h"
#include "store/loader.h"
#include "store/path_text.h"

namespace qd::tool {

namespace {

// What became of a journal beside the file, settled before loading (which would settle it the
// same way without a word).
std::string journalNote(const std::filesystem::path& file) {
    // An empty note means that no journal was pending; the caller then reports nothing.
    if (!hasPendingJournal(file)) {
        return {};
    }
    switch (recoverJournal(file).outcome) {
        case JournalOutcome::Completed:
            return "a save was cut short: it was finished from its journal";
        case JournalOutcome::Discarded:
            // Discarded covers both a removed journal and one that had to stay, so a second look
            // at the disk tells which message is true.
            return hasPendingJournal(file)
                       ? "the journal beside the file holds no save of it; it was left, as this "
                         "user may not write the file"
                       : "the journal beside the file held no complete save of it (the file was "
                         "not touched yet): it was removed";
        case JournalOutcome::InMemory:
            return "a save was cut short and cannot be finished by this user: the file is checked "
                   "as its journal completes it";
        // A journal was seen above, yet there was nothing to recover: this case leaves the switch
        // for the message about another program.
        case JournalOutcome::None:
            break;
    }
    return "another program is saving the file: its journal was left to it";
}

}  // namespace

void addCheckCommand(CLI::App& app) {
    // The callback runs during parsing, after this function has returned, so the option's text
    // lives in a shared string that the callback keeps alive.
    auto file = std::make_shared<std::string>();
    CLI::App* command =
        app.add_subcommand("check", "Exit with 0 when a directory file loads cleanly");
    command->add_option("FILE", *file, "directory file (.qd)")->required();
    command->callback([file] {
        const std::filesystem::path path = pathFromUtf8(*file);
        if (const std::string note = journalNote(path); !note.empty()) {
            reportMessage(note);
        }
        const LoadResult result = loadDirectory(path);
        // Stricter than LoadResult::usable(): a directory that loads with a complaint fails the
        // check too. The journal note alone does not change the exit status.
        if (result.status != LoadStatus::Ok) {
            throw CommandError(loadMessage(result, path));
        }
    });
}

}  // namespace qd::tool
