#pragma once

// The lines of import input, as a paste in the window takes them: TAB separates the cells.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/format.h"

namespace qd::tool {

class InputLines;

struct ImportLine {
    std::size_t number;     // 1-based line number in the input where the line begins
    std::string_view text;  // Windows-1251, the cells separated by TAB
};

// Receives each line as it is read; the text lasts only for the call.
using LineSink = std::function<void(ImportLine)>;

// The lines read, kept in one buffer: a line costs its text and two numbers, not a string of its
// own, so that a large import holds little more than its input.
class ImportLines {
public:
    void add(ImportLine line);
    std::size_t size() const { return m_lines.size() - m_first; }
    bool empty() const { return size() == 0; }
    ImportLine operator[](std::size_t index) const;
    // The bytes of all lines' texts.
    std::size_t textSize() const { return m_text.size(); }
    // Once every line is added: gives back the room that growing left unused.
    void shrinkToFit();
    // Leaves the first line out from now on.
    void dropFirst() { ++m_first; }

private:
    struct Entry {
        std::size_t number;
        std::size_t end;  // in m_text, where the line's text ends
    };
    std::string m_text;
    std::vector<Entry> m_lines;
    std::size_t m_first = 0;
};

// The longest line (or CSV record) of input that a record might still hold: a Windows-1251
// character is at most three bytes of UTF-8, and there is room for separators, quotes and the
// line end. A longer one is refused as soon as it is read.
inline constexpr std::size_t kMaxImportLine = 3 * format::kMaxEditedText + 1024;

// The end of the message that refuses a longer line.
inline constexpr std::string_view kImportLineLimitNote =
    ", more than a record may hold; nothing was imported";

// The byte-order mark that may open UTF-8 input; it is not part of the first cell.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Passes each non-empty line of UTF-8 input of TAB-separated values to `take`; LF, CR LF and CR
// end a line, and a byte-order mark at the start is skipped. A line that is not UTF-8, holds a
// character that Windows-1251 lacks or a control character ends the command, naming the line and
// the character.
void readTsvLines(InputLines& input, const LineSink& take);

// The Windows-1251 text of one cell (UTF-8, no TAB, CR or LF in it unless refused here) of the
// line `lineNumber`: a character that Windows-1251 lacks or a record cannot hold (a control
// character, TAB among them) ends the command.
std::string cellText(std::string_view utf8, std::size_t lineNumber, std::size_t cellNumber);

// What does not fit the table in a line: a number that is not `numberLength` digits, and text in
// cells beyond the last of `columnCount` columns (a paste drops it). Empty when the line fits.
std::vector<std::string> lineFaults(const ImportLine& line, int columnCount, int numberLength);

}  // namespace qd::tool
