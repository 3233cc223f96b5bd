// qdtool import: lines of tab-separated values added as new records, as a paste adds them, and
// saved as the change block.

#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "editing/paste.h"
#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/import_lines.h"
#include "qdtool/text_output.h"
#include "store/directory_lock.h"
#include "store/format.h"
#include "store/messages.h"
#include "store/replacement_file.h"
#include "store/saving.h"

namespace qd::tool {

namespace {

struct ImportOptions {
    std::string file;
    TableKind table = TableKind::Residential;
    std::string source = "-";
    bool strict = false;
};

// The caption line that export writes first; so the output of export imports as its records.
bool isCaptionLine(const ImportLine& line, const Table& table) {
    if (line.number != 1) {
        return false;
    }
    std::string captions;
    for (const std::string& caption : columnCaptions(table)) {
        captions += (captions.empty() ? "" : "\t") + caption;
    }
    return line.utf8 == captions;
}

std::uint32_t lastRecordNumber(const Table& table) {
    std::uint32_t last = 0;
    forEachRecord(table.store,
                  [&last](const RecordStore::Record& record) { last = record.number; });
    return last;
}

std::string recordCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

// Pastes the lines one by one, so that every warning and failure names its line.
std::size_t pasteLines(Table& table, const std::vector<ImportLine>& lines, int numberLength,
                       std::vector<std::string>& warnings) {
    const std::uint32_t last = lastRecordNumber(table);
    std::size_t added = 0;
    for (const ImportLine& line : lines) {
        if (isCaptionLine(line, table)) {
            continue;
        }
        const auto pasted = pasteRecords(table, line.text, LineEnds::Any);
        if (!pasted) {
            const std::string name(tableName(table.kind));
            if (last + added >= format::kMaxKeyedRecordNumber) {
                throw CommandError(
                    "line " + std::to_string(line.number) + ": no record number is left in the " +
                    name + " table (the last one is " +
                    std::to_string(format::kMaxKeyedRecordNumber) + "); nothing was imported");
            }
            throw CommandError("the " + name + " record store is damaged; nothing was imported");
        }
        if (!pasted->refused.empty()) {
            throw CommandError(messages::english::lineTooLong(
                line.number, pasted->refused.front().length, format::kMaxEditedText));
        }
        if (pasted->added > 0) {
            for (std::string& warning : lineWarnings(line, table.columnCount, numberLength)) {
                warnings.push_back(std::move(warning));
            }
        }
        added += pasted->added;
    }
    return added;
}

void import(const ImportOptions& options) {
    // Loaded, added to and written inside the lock, so that imports at the same time all land.
    const DirectoryLock lock = lockForWriting(options.file);
    const auto directory = loadForCommand(options.file, LoadPolicy::RequireClean);
    const std::vector<ImportLine> lines = importLines(readInput(options.source));
    Table& table = directory->table(options.table);
    std::vector<std::string> warnings;
    const std::size_t added = pasteLines(table, lines, directory->header.numberLength(), warnings);
    for (const std::string& warning : warnings) {
        reportMessage(warning);
    }
    if (options.strict && !warnings.empty()) {
        throw CommandError(std::to_string(warnings.size()) +
                           (warnings.size() == 1 ? " warning" : " warnings") +
                           " with --strict: nothing was imported");
    }
    if (added > 0) {
        ReplacementFile output;
        require(output.createCopy(options.file));
        require(saveChanges(output.file(), *directory));
        require(output.commit());
    }
    std::cout << recordCount(added) << " added to the " << tableName(options.table) << " table\n";
}

}  // namespace

void addImportCommand(CLI::App& app) {
    auto options = std::make_shared<ImportOptions>();
    CLI::App* command = app.add_subcommand(
        "import",
        "Add each line of tab-separated values (UTF-8) as a new record, as a paste adds it, and\n"
        "save. A first line equal to the caption line of export is skipped, so that the output\n"
        "of export imports as exactly its records. A number that is not the directory's number\n"
        "of digits, and text in cells beyond the table's columns (dropped), are warned about.");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    addTableOption(*command, options->table);
    command->add_option("TSVFILE", options->source, "input file, or - for standard input");
    command->add_flag("--strict", options->strict,
                      "refuse the whole input, writing nothing, when there is a warning");
    command->callback([options] { import(*options); });
}

}  // namespace qd::tool
