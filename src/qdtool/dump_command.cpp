// qdtool dump: every record of a table as the store holds it after loading.

#include <CLI/CLI.hpp>
#include <memory>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/text_output.h"
#include "store/path_text.h"

namespace qd::tool {

namespace {

// The table set here is only an initial value, as --table is a required option.
struct DumpOptions {
    std::string file;
    TableKind table = TableKind::Residential;
    bool raw = false;
};

void dump(const DumpOptions& options) {
    // A change block that had to be ignored gives a warning and the dump goes on. The directory
    // must stay in scope to the end, since `table` refers into it.
    const auto directory = loadForCommand(pathFromUtf8(options.file), LoadPolicy::WarnAndUse);
    const Table& table = directory->table(options.table);
    Output out;
    forEachRecord(table.store, [&](const RecordStore::Record& record) {
        writeRecordLine(out, record.number, record.text, table.columnCount, options.raw);
    });
    // Reached only after the last record: a damaged store throws out of forEachRecord() and skips
    // it.
    out.flush();
}

}  // namespace

// The shared options outlive this function, because the callback that reads them runs later,
// during parsing.
void addDumpCommand(CLI::App& app) {
    auto options = std::make_shared<DumpOptions>();
    CLI::App* command = app.add_subcommand(
        "dump", "List the records of a table: number, TAB, values separated by TAB");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    addTableOption(*command, options->table);
    command->add_flag("--raw", options->raw,
                      "write each record text as stored (Windows-1251 with column markers)");
    command->callback([options] { dump(*options); });
}

}  // namespace qd::tool
