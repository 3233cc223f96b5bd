// qdtool import: lines of tab-separated values added as new records, as a paste adds them, and
// saved as the change block.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "editing/paste.h"
#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "store/cp1251.h"
#include "store/replacement_file.h"
#include "store/saving.h"

namespace qd::tool {

namespace {

struct ImportOptions {
    std::string file;
    TableKind table = TableKind::Residential;
    std::string source = "-";
};

void import(const ImportOptions& options) {
    const auto directory = loadForCommand(options.file, LoadPolicy::RequireClean);
    const std::string text = utf8ToCp1251(readInput(options.source));
    const auto added = pasteRecords(directory->table(options.table), text, LineEnds::Any);
    if (!added) {
        throw CommandError("the " + std::string(tableName(options.table)) +
                           " record store is damaged; nothing was imported");
    }
    ReplacementFile output;
    require(output.createCopy(options.file));
    require(saveChanges(output.file(), *directory));
    require(output.commit());
    std::cout << "Added " << *added << " records to the " << tableName(options.table) << " table\n";
}

}  // namespace

void addImportCommand(CLI::App& app) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command = app.add_subcommand(
        "import", "Add each line of tab-separated values (UTF-8) as a new record and save");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    addTableOption(*command, options->table);
    command->add_option("TSVFILE", options->source, "input file, or - for standard input");
    command->callback([options] { import(*options); });
}

}  // namespace qd::tool
