#pragma once

// The lines of import input, as a paste in the window takes them: TAB separates the cells.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qd::tool {

struct ImportLine {
    std::size_t number;  // 1-based line number in the input where the line begins
    std::string utf8;    // the cells separated by TAB, as given, for messages
    std::string text;    // Windows-1251
};

// The byte-order mark that may open UTF-8 input; it is not part of the first cell.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The non-empty lines of UTF-8 input of TAB-separated values; LF, CR LF and CR end a line, and a
// byte-order mark at the start is skipped. A line that is not UTF-8, holds a character that
// Windows-1251 lacks or a control character ends the command, naming the line and the character.
std::vector<ImportLine> tsvLines(std::string_view input);

// The Windows-1251 text of one cell (UTF-8, no TAB, CR or LF in it unless refused here) of the
// line `lineNumber`: a character that Windows-1251 lacks or a record cannot hold (a control
// character, TAB among them) ends the command.
std::string cellText(std::string_view utf8, std::size_t lineNumber, std::size_t cellNumber);

// What does not fit the table in a line: a number that is not `numberLength` digits, and text in
// cells beyond the last of `columnCount` columns (a paste drops it). Empty when the line fits.
std::vector<std::string> lineFaults(const ImportLine& line, int columnCount, int numberLength);

}  // namespace qd::tool
