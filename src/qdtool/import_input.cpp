/*
 * Turns import input into lines ready to be added to a table, in two stages. readImportInput picks
 * the format and collects the converted lines without needing a table. fitImportLines later
 * compares them with the loaded table: it drops a caption line, gathers the faults, then either
 * refuses the input or hands the faults back as warnings. The second stage may run again on the
 * same lines when the import starts over, so it must tolerate lines it has already handled.
 */
#include "qdtool/import_input.h"

#include <algorithm>
#include <cctype>

#include "qdtool/csv_lines.h"
#include "qdtool/input_lines.h"
#include "qdtool/text_output.h"
#include "store/cp1251.h"

namespace qd::tool {

namespace {

// A refusal names this many lines that do not fit; the rest are counted.
constexpr std::size_t kListedFaultyLines = 5;

bool hasCsvName(std::string_view name) {
    constexpr std::string_view kExtension = ".csv";
    if (name.size() < kExtension.size()) {
        return false;
    }
    const std::string_view ending = name.substr(name.size() - kExtension.size());
    return std::equal(ending.begin(), ending.end(), kExtension.begin(), [](char a, char b) {
        // The cast matters: tolower is undefined for a negative char, which a non-ASCII file name
        // can contain.
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// The caption line that export writes first; so the output of export imports as its records.
bool isCaptionLine(const ImportLine& line, const Table& table) {
    // Uses the number in the input, not the index. Once the caption is dropped, the new first line
    // has a higher number, so a repeated fit cannot drop a record that happens to look like the
    // captions.
    if (line.number != 1) {
        return false;
    }
    std::string captions;
    for (const std::string& caption : columnCaptions(table)) {
        captions += (captions.empty() ? "" : "\t") + caption;
    }
    return cp1251ToUtf8(line.text) == captions;
}

[[noreturn]] void refuse(const std::vector<std::vector<std::string>>& faultyLines,
                         const Table& table, int numberLength) {
    std::string message;
    // With 7 faulty lines, the faults of 5 are printed, then "and 2 more lines", then the total of
    // 7. A line can have two faults, so the text may run to more than five rows.
    const std::size_t listed = std::min(faultyLines.size(), kListedFaultyLines);
    for (std::size_t i = 0; i < listed; ++i) {
        for (const std::string& fault : faultyLines[i]) {
            message += fault + "\n";
        }
    }
    if (faultyLines.size() > listed) {
        const std::size_t rest = faultyLines.size() - listed;
        message += "and " + counted(rest, "more line", "more lines") + "\n";
    }
    message += counted(faultyLines.size(), "line does", "lines do") + " not fit the " +
               std::string(tableName(table.kind)) + " table (numbers of " +
               std::to_string(numberLength) + " digits, " + std::to_string(table.columnCount) +
               " columns); nothing was imported (--lenient takes them as a paste does)";
    throw CommandError(message);
}

}  // namespace

TextFormat importFormat(const ImportSource& source) {
    if (source.format) {
        return *source.format;
    }
    return hasCsvName(source.name) ? TextFormat::Csv : TextFormat::Tsv;
}

ImportLines readImportInput(const ImportSource& source, std::vector<std::string>& warnings) {
    InputLines input(source.name, kMaxImportLine, "line", std::string(kImportLineLimitNote));
    ImportLines lines;
    // The text passed in lasts only for the call; add copies it into the buffer of `lines`.
    const LineSink take = [&lines](ImportLine line) { lines.add(line); };
    if (importFormat(source) == TextFormat::Csv) {
        readCsvLines(input, warnings, take);
    } else {
        readTsvLines(input, take);
    }
    lines.shrinkToFit();
    return lines;
}

void fitImportLines(ImportLines& lines, const ImportSource& source, const Table& table,
                    int numberLength, std::vector<std::string>& warnings) {
    // The caption goes before the check, so that it is not judged as a record; the test for empty
    // guards lines[0].
    if (!lines.empty() && isCaptionLine(lines[0], table)) {
        lines.dropFirst();
    }
    // Checking continues past the first fault, so that a refusal can give the full count.
    std::vector<std::vector<std::string>> faultyLines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> faults = lineFaults(lines[i], table.columnCount, numberLength);
        if (!faults.empty()) {
            faultyLines.push_back(std::move(faults));
        }
    }
    if (!faultyLines.empty() && !source.lenient) {
        refuse(faultyLines, table, numberLength);
    }
    // Reached with faults only when lenient: the lines stay as they are, and the warnings are not
    // cut to the first few.
    for (std::vector<std::string>& faults : faultyLines) {
        std::move(faults.begin(), faults.end(), std::back_inserter(warnings));
    }
}

}  // namespace qd::tool
