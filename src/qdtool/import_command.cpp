// qdtool import: lines of tab-separated values or records of CSV added as new records, as a paste
// adds them, and saved as the change block.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <utility>

#include "editing/paste.h"
#include "editing/record_editing.h"
#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/failure_text.h"
#include "qdtool/import_input.h"
#include "qdtool/text_output.h"
#include "store/change_text.h"
#include "store/directory_lock.h"
#include "store/format.h"
#include "store/path_text.h"
#include "store/replacement_file.h"
#include "store/saving.h"

namespace qd::tool {

namespace {

struct ImportOptions {
    std::string file;
    TableKind table = TableKind::Residential;
    ImportSource source;
    std::chrono::milliseconds wait = kLockWait;
};

// Times an import starts over when its lock file was taken away while it held it.
constexpr int kLockAttempts = 3;

// Walks the whole table and keeps the number of the record visited last; an empty table gives 0.
std::uint32_t lastRecordNumber(const Table& table) {
    std::uint32_t last = 0;
    forEachRecord(table.store,
                  [&last](const RecordStore::Record& record) { last = record.number; });
    return last;
}

[[noreturn]] void refuseForNumbers(const Table& table, std::size_t lineNumber) {
    throw CommandError("line " + std::to_string(lineNumber) + ": no record number is left in the " +
                       std::string(tableName(table.kind)) + " table (the last one is " +
                       std::to_string(format::kMaxKeyedRecordNumber) + "); nothing was imported");
}

// The records a paste of each line would add to the table, numbered on from its last record and
// kept as one run of texts rather than in the table, so that a large import holds little more
// than its input twice. A failure names its line.
AddedRun pastedRun(const Table& table, const ImportLines& lines) {
    const std::optional<std::uint32_t> next = nextRecordNumber(table);
    if (!next && lastRecordNumber(table) < format::kMaxKeyedRecordNumber) {
        throw CommandError("the " + std::string(tableName(table.kind)) +
                           " record store is damaged; nothing was imported");
    }
    AddedRun run{table.kind, next.value_or(format::kMaxKeyedRecordNumber + 1), {}};
    // Each record adds at most its column markers and the unit separator to its line.
    const auto markers = static_cast<std::size_t>(std::max(table.columnCount, 0)) + 1;
    run.texts.reserve(lines.textSize() + lines.size() * markers);
    std::uint32_t number = run.first;
    std::vector<RefusedLine> refused;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ImportLine line = lines[i];
        bool numbered = true;
        pastedRecords(line.text, table.columnCount, LineEnds::Any, refused,
                      [&](std::string_view record) {
                          numbered = number <= format::kMaxKeyedRecordNumber;
                          if (numbered) {
                              run.texts += record;
                              ++number;
                          }
                          return numbered;
                      });
        if (!refused.empty()) {
            throw CommandError(
                lineTooLong(line.number, refused.front().length, format::kMaxEditedText));
        }
        if (!numbered) {
            refuseForNumbers(table, line.number);
        }
    }
    return run;
}

void reportAll(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        reportMessage(warning);
    }
}

// Loads, adds and writes inside the lock, so that imports at the same time all land; false when
// the lock turned out to be lost before the file was replaced, and nothing was written.
bool importLocked(const ImportOptions& options, ImportLines& lines, bool lastAttempt,
                  bool reportFaults, std::size_t& added) {
    const std::filesystem::path file = pathFromUtf8(options.file);
    const DirectoryLock lock = lockForWriting(file, options.wait);
    const auto directory = loadForCommand(file, LoadPolicy::RequireClean);
    Table& table = directory->table(options.table);
    std::vector<std::string> warnings;
    fitImportLines(lines, options.source, table, directory->header.numberLength(), warnings);
    if (reportFaults) {
        reportAll(warnings);
    }
    AddedRun run = pastedRun(table, lines);
    added = static_cast<std::size_t>(
        std::count(run.texts.begin(), run.texts.end(), static_cast<char>(format::kUnitSeparator)));
    if (added > 0) {
        // The change block is written from the change lists and the run alone: the stores' memory
        // goes first.
        for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
            directory->table(kind).store = RecordStore();
        }
        ReplacementFile output;
        require(output.createCopy(file));
        require(saveChanges(output.file(), *directory, std::move(run)));
        if (Status held = lock.stillHeld(); !held) {
            if (lastAttempt) {
                throw CommandError(failureText(held.reason()) + "; nothing was imported");
            }
            return false;
        }
        const GroupWatch group(file);
        require(output.commit());
        group.reportChange();
    }
    return true;
}

void import(const ImportOptions& options) {
    std::vector<std::string> warnings;
    ImportLines lines = readImportInput(options.source, warnings);
    reportAll(warnings);
    std::size_t added = 0;
    int attempt = 1;
    while (!importLocked(options, lines, attempt == kLockAttempts, attempt == 1, added)) {
        ++attempt;
    }
    std::cout << counted(added, "record", "records") << " added to the " << tableName(options.table)
              << " table\n";
}

}  // namespace

void addImportCommand(CLI::App& app) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command =
        app.add_subcommand("import",
                           "Add each line of tab-separated values, or each CSV record (UTF-8),\n"
                           "as a new record, as a paste adds it, and save. A first line equal to\n"
                           "the caption line of export is skipped, so that the output of export\n"
                           "imports as exactly its records. Input with a line whose number is\n"
                           "not the directory's number of digits, or with text in cells beyond\n"
                           "the table's columns, is refused unless --lenient is given. The whole\n"
                           "input is read before the file is locked, so a slow input keeps no\n"
                           "other writer waiting.");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    addTableOption(*command, options->table);
    command->add_option("INPUT", options->source.name, "input file, or - for standard input");
    addFormatOption(
        *command, [options](TextFormat format) { options->source.format = format; },
        "tsv or csv; by default csv for a file named *.csv, otherwise tsv");
    addWaitOption(*command, options->wait);
    CLI::Option* lenient =
        command->add_flag("--lenient", options->source.lenient,
                          "take lines that do not fit as a paste does: a number of another\n"
                          "length is kept, text beyond the last column dropped; each is\n"
                          "warned about");
    command->add_flag("--strict")
        ->description("refuse such lines (the default; kept for scripts written when\nit was not)")
        ->excludes(lenient);
    command->callback([options] { import(*options); });
}

}  // namespace qd::tool
