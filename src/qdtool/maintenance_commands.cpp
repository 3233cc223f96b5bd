// qdtool optimise and restore: the two rewrites of a whole directory, without asking.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/failure_text.h"
#include "store/directory_lock.h"
#include "store/optimiser.h"
#include "store/path_text.h"
#include "store/replacement_file.h"
#include "store/saving.h"

namespace qd::tool {

namespace {

// The widths stored in the header stand in for the grids' current widths.
ColumnWidths storedWidths(const DirectoryHeader& header, TableKind table) {
    ColumnWidths widths{};
    for (int column = 1; column <= static_cast<int>(widths.size()); ++column) {
        // Columns count from 1 in the header and from 0 in the array: the width of column 1 goes
        // to widths[0].
        widths[static_cast<std::size_t>(column - 1)] = header.columnWidth(table, column);
    }
    return widths;
}

struct OptimiseOptions {
    std::string file;
    bool force = false;
};

void optimise(const OptimiseOptions& options) {
    const std::string& file = options.file;
    const std::filesystem::path path = pathFromUtf8(file);
    // Taken before the load and held until the function returns, so that reading the directory and
    // replacing its file happen under one lock.
    const DirectoryLock lock = lockForWriting(path);
    const auto directory = loadForCommand(path, LoadPolicy::RequireClean);
    // A rewrite would only replace the backup of the state before the last optimisation.
    if (directory->changeCount() == 0 && !options.force) {
        // This is a plain return, not a CommandError: a file with nothing to fold in counts as
        // success.
        std::cout << "Nothing to optimise: " << file
                  << " holds no changes; the file and its backup are left as they are (--force "
                     "rewrites it anyway)\n";
        return;
    }
    // Set up while the old file is still in place; reportChange follows only once the rewrite has
    // succeeded, so a failed one throws before it.
    const GroupWatch group(path);
    const OptimisationResult result =
        optimiseDirectory(path, *directory, storedWidths(directory->header, TableKind::Residential),
                          storedWidths(directory->header, TableKind::Organisation));
    if (!result.status) {
        throw CommandError(writeOutcomeText(result.write()));
    }
    group.reportChange();
    std::cout << "Optimised " << file << ": " << result.residentialCount << " residential and "
              << result.organisationCount << " organisation records\n";
}

// A damaged change block or one of another version is discarded too: restoring is the way to
// get rid of it.
void restore(const std::string& file) {
    const std::filesystem::path path = pathFromUtf8(file);
    const DirectoryLock lock = lockForWriting(path);
    // This load serves only to check the restore mark and to count the changes; the restored
    // content is made from a copy of the file, not from this object.
    const auto directory = loadForCommand(path, LoadPolicy::WarnAndUse);
    if (directory->header.restoreMark().empty()) {
        throw CommandError(file + " has never been optimised: there is no state to restore");
    }
    // The restoring is done on a copy, and only commit puts it in place of the directory file, so
    // a failure in the steps before that leaves the file as it was.
    ReplacementFile output;
    require(output.createCopy(path));
    require(restoreOptimisedState(output.file()));
    const GroupWatch group(path);
    require(output.commit());
    group.reportChange();
    // The loaded directory still holds the state from before the restore, so its change count is
    // the number of entries just dropped.
    std::cout << "Restored the optimised state of " << file << "; "
              << counted(directory->changeCount(), "change entry", "change entries")
              << " discarded\n";
}

}  // namespace

void addOptimiseCommand(CLI::App& app) {
    // Shared because parsing happens after this function has returned: CLI11 keeps references to
    // the fields to write into, and the callback's copy of the pointer keeps them alive until the
    // command runs.
    auto options = std::make_shared<OptimiseOptions>();
    CLI::App* command =
        app.add_subcommand("optimise",
                           "Fold all changes into new base data (the previous file becomes\n"
                           ".~qd); a file without changes is left as it is, its backup too");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    command->add_flag("--force", options->force, "rewrite the file even when it holds no changes");
    command->callback([options] { optimise(*options); });
}

void addRestoreCommand(CLI::App& app) {
    auto file = std::make_shared<std::string>();
    CLI::App* command =
        app.add_subcommand("restore", "Discard every change since the last optimisation");
    command->add_option("FILE", *file, "directory file (.qd)")->required();
    // The pointer is captured by value, as a reference to this local would dangle by the time the
    // callback runs; the string is read only then, when parsing has filled it.
    command->callback([file] { restore(*file); });
}

}  // namespace qd::tool
