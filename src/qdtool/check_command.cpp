// qdtool check: exit status 0 when the file loads cleanly, otherwise the load message and 1.

#include <CLI/CLI.hpp>
#include <memory>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/load_messages.h"
#include "store/journal.h"
#include "store/loader.h"

namespace qd::tool {

void addCheckCommand(CLI::App& app) {
    // Parsing writes the option and runs the callback after this function has returned, so the
    // string is shared with the lambda to stay alive.
    auto file = std::make_shared<std::string>();
    CLI::App* command =
        app.add_subcommand("check", "Exit with 0 when a directory file loads cleanly");
    command->add_option("FILE", *file, "directory file (.qd)")->required();
    command->callback([file] {
        // Asked before loading, because loading finishes the journal.
        if (hasPendingJournal(*file)) {
            reportMessage("a save was cut short; loading finishes it from its journal");
        }
        const LoadResult result = loadDirectory(*file);
        // Stricter than usable(): a directory that loads with a complaint fails too.
        if (result.status != LoadStatus::Ok) {
            throw CommandError(loadMessage(result, *file));
        }
    });
}

}  // namespace qd::tool
