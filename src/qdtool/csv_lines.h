#pragma once

// CSV input (RFC 4180, UTF-8) read as import lines: each record becomes one line whose cells are
// separated by TAB, as a paste takes them.

#include <string>
#include <string_view>
#include <vector>

#include "qdtool/import_lines.h"

namespace qd::tool {

// The non-empty records of the input; a record's line number is that of the line where it begins.
// Quoted cells may hold commas, doubled quotes and line breaks; a line break in a cell becomes a
// blank, and `warnings` says so. Input that is not valid CSV, not UTF-8 or holds a character that
// a record cannot hold ends the command, naming the line.
std::vector<ImportLine> csvLines(std::string_view input, std::vector<std::string>& warnings);

}  // namespace qd::tool
