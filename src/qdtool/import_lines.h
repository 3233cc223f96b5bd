#pragma once

// The lines of import input and what a paste would quietly change in them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qd::tool {

struct ImportLine {
    std::size_t number;  // 1-based line number in the input
    std::string utf8;    // as given, for messages
    std::string text;    // Windows-1251
};

// The non-empty lines of UTF-8 input; LF, CR LF and CR end a line, and a byte-order mark at the
// start is skipped. A line that is not UTF-8 or holds a character that Windows-1251 lacks ends the
// command, naming the line and the character.
std::vector<ImportLine> importLines(std::string_view input);

// What the paste of a line changes without saying: a number that is not `numberLength` digits,
// and cells with text beyond the last of `columnCount` columns, which are dropped.
std::vector<std::string> lineWarnings(const ImportLine& line, int columnCount, int numberLength);

}  // namespace qd::tool
