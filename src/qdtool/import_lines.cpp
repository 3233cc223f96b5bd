/*
 * Splits, checks and stores import lines as Windows-1251 text with TAB between the cells.
 * readTsvLines cuts a line into cells while it is still UTF-8, converts them one by one through
 * cellText and hands the rejoined line to its sink. ImportLines keeps such lines end to end in one
 * buffer and finds them again by their end offsets. lineFaults splits a stored line once more to
 * compare it with a table, and reports misfits rather than throwing, so the caller decides what
 * they mean.
 */
#include "qdtool/import_lines.h"

#include <algorithm>
#include <cstdio>

#include "qdtool/command_support.h"
#include "qdtool/input_lines.h"
#include "qdtool/input_text.h"

namespace qd::tool {

namespace {

constexpr char kTab = '\t';

// Gives one cell more than there are TABs: "a", "" and "b" for a, TAB, TAB, b. An empty line gives
// one empty cell, so the result is never empty. The views point into `line`.
std::vector<std::string_view> cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find(kTab, start);
        // Without a further TAB, tab - start is larger than what remains, and substr cuts it to
        // the rest of the line.
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

// True for empty text as well, so lineFaults also compares the length.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// The paste drops these bytes silently; a record holds none of them.
bool isControl(char ch) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and Cyrillic
    // text would count as control characters.
    return static_cast<unsigned char>(ch) < 0x20 || ch == '\x7F';
}

std::string controlName(char ch) {
    if (ch == kTab) {
        return "a TAB";
    }
    char name[32];
    std::snprintf(name, sizeof name, "the control character U+%04X",
                  static_cast<unsigned>(static_cast<unsigned char>(ch)));
    return name;
}

std::string linePrefix(std::size_t lineNumber) {
    return "line " + std::to_string(lineNumber) + ": ";
}

}  // namespace

std::string cellText(std::string_view utf8, std::size_t lineNumber, std::size_t cellNumber) {
    // Searching bytes is enough: in UTF-8 the bytes of a multi-byte character are all 0x80 or
    // above.
    const auto control = std::find_if(utf8.begin(), utf8.end(), isControl);
    if (control != utf8.end()) {
        throw CommandError(linePrefix(lineNumber) + "cell " + std::to_string(cellNumber) +
                           " holds " + controlName(*control) +
                           ", which a record cannot hold; nothing was imported");
    }
    Unconvertible failure;
    auto text = utf8ToCp1251Exact(utf8, failure);
    if (!text) {
        throw CommandError(linePrefix(lineNumber) + describeUnconvertible(utf8, failure) +
                           "; nothing was imported");
    }
    return std::move(*text);
}

void ImportLines::add(ImportLine line) {
    m_text += line.text;
    // The end is taken after appending: "ab" then "cde" give ends 2 and 5.
    m_lines.push_back({line.number, m_text.size()});
}

void ImportLines::shrinkToFit() {
    m_text.shrink_to_fit();
    m_lines.shrink_to_fit();
}

ImportLine ImportLines::operator[](std::size_t index) const {
    const std::size_t at = m_first + index;
    // The previous entry's end is the start, even if that entry was dropped: with ends 2 and 5 and
    // one line dropped, index 0 reads bytes 2 to 5. The view holds until the buffer is next
    // changed.
    const std::size_t start = at == 0 ? 0 : m_lines[at - 1].end;
    return {m_lines[at].number, std::string_view(m_text).substr(start, m_lines[at].end - start)};
}

void readTsvLines(InputLines& input, const LineSink& take) {
    std::string chunk;
    while (input.next(chunk)) {
        std::string_view utf8 = chunk;
        if (input.number() == 1 && utf8.starts_with(kByteOrderMark)) {
            utf8.remove_prefix(kByteOrderMark.size());
        }
        // Cut before splitting, or the line end would reach the last cell and be refused as a
        // control character.
        utf8 = utf8.substr(0, utf8.find_first_of("\r\n"));
        if (utf8.empty()) {
            continue;
        }
        std::string text;
        std::size_t cellNumber = 1;
        for (const std::string_view cell : cells(utf8)) {
            if (cellNumber > 1) {
                text += '\t';
            }
            text += cellText(cell, input.number(), cellNumber);
            ++cellNumber;
        }
        take({input.number(), text});
    }
}

std::vector<std::string> lineFaults(const ImportLine& line, int columnCount, int numberLength) {
    std::vector<std::string> faults;
    const std::string prefix = linePrefix(line.number);
    const auto texts = cells(line.text);
    const std::string_view number = texts.front();
    if (!allDigits(number) || number.size() != static_cast<std::size_t>(numberLength)) {
        faults.push_back(prefix + "the number '" + quotedCell(number) + "' is not " +
                         std::to_string(numberLength) + " digits");
    }
    // A negative count becomes 0 instead of wrapping to a huge size.
    const auto columns = static_cast<std::size_t>(std::max(columnCount, 0));
    // Empty trailing cells are no fault: with 7 columns, 9 cells pass if the last two are empty.
    // If either has text, the message names cells 8 to 9. The size test comes first so that the
    // iterator cannot pass the end.
    const bool beyond =
        texts.size() > columns &&
        std::any_of(texts.begin() + static_cast<std::ptrdiff_t>(columns), texts.end(),
                    [](std::string_view cell) { return !cell.empty(); });
    if (beyond) {
        const std::string extra = texts.size() == columns + 1
                                      ? "cell " + std::to_string(texts.size()) + " holds"
                                      : "cells " + std::to_string(columns + 1) + " to " +
                                            std::to_string(texts.size()) + " hold";
        faults.push_back(prefix + "the table has " + std::to_string(columnCount) +
                         " columns: " + extra + " text beyond them");
    }
    return faults;
}

}  // namespace qd::tool
