#pragma once

// CSV input (RFC 4180, UTF-8) read as import lines: each record becomes one line whose cells are
// separated by TAB, as a paste takes them.

#include <string>
#include <vector>

#include "qdtool/import_lines.h"

namespace qd::tool {

// Passes each non-empty record of the input to `take` as soon as it is complete; a record's line
// number is that of the line where it begins. Quoted cells may hold commas, doubled quotes and
// line breaks; a line break in a cell becomes a blank, and `warnings` says so. Input that is not
// valid CSV, not UTF-8, holds a character that a record cannot hold or a record longer than
// kMaxImportLine ends the command, naming the line.
void readCsvLines(InputLines& input, std::vector<std::string>& warnings, const LineSink& take);

}  // namespace qd::tool
