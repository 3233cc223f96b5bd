#pragma once

// What import adds: the lines of its input in either format, without the caption line of export,
// each checked against the table it goes to.

#include <optional>
#include <string>
#include <vector>

#include "qdtool/command_support.h"
#include "qdtool/import_lines.h"
#include "store/directory.h"

namespace qd::tool {

struct ImportSource {
    std::string name = "-";            // a file, or - for standard input
    std::optional<TextFormat> format;  // as given; otherwise CSV for a .csv file, else TSV
    bool lenient = false;              // lines that do not fit are taken as a paste takes them
};

TextFormat importFormat(const ImportSource& source);

// Reads the whole input, each line converted and checked on its own: done before anything is
// locked or loaded, so that a slow or endless input keeps no other writer out.
ImportLines readImportInput(const ImportSource& source, std::vector<std::string>& warnings);

// Drops the caption line of export from `lines`. A line that does not fit `table` ends the
// command, naming the first few, unless the source is lenient; then, like the notes on reading,
// it adds a warning.
void fitImportLines(ImportLines& lines, const ImportSource& source, const Table& table,
                    int numberLength, std::vector<std::string>& warnings);

}  // namespace qd::tool
