#include "qdtool/import_lines.h"

#include <algorithm>

#include "qdtool/command_support.h"
#include "qdtool/input_text.h"

namespace qd::tool {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kTab = '\t';

std::vector<std::string_view> cells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find(kTab, start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) {
            return cells;
        }
        start = tab + 1;
    }
}

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

std::vector<ImportLine> importLines(std::string_view input) {
    if (input.starts_with(kByteOrderMark)) {
        input.remove_prefix(kByteOrderMark.size());
    }
    std::vector<ImportLine> lines;
    std::size_t number = 1;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        const std::string_view utf8 = input.substr(start, end - start);
        if (!utf8.empty()) {
            Unconvertible failure;
            auto text = utf8ToCp1251Exact(utf8, failure);
            if (!text) {
                throw CommandError("line " + std::to_string(number) + ": " +
                                   describeUnconvertible(utf8, failure) + "; nothing was imported");
            }
            lines.push_back({number, std::string(utf8), std::move(*text)});
        }
        const bool crLf = input.substr(end).starts_with("\r\n");
        start = end + (crLf ? 2 : 1);
        ++number;
    }
    return lines;
}

std::vector<std::string> lineWarnings(const ImportLine& line, int columnCount, int numberLength) {
    std::vector<std::string> warnings;
    const std::string prefix = "line " + std::to_string(line.number) + ": ";
    const auto texts = cells(line.text);
    const std::string_view number = texts.front();
    if (!allDigits(number) || number.size() != static_cast<std::size_t>(numberLength)) {
        warnings.push_back(prefix + "the number '" + std::string(cells(line.utf8).front()) +
                           "' is not " + std::to_string(numberLength) + " digits");
    }
    const auto columns = static_cast<std::size_t>(std::max(columnCount, 0));
    const bool dropsText =
        texts.size() > columns &&
        std::any_of(texts.begin() + static_cast<std::ptrdiff_t>(columns), texts.end(),
                    [](std::string_view cell) { return !cell.empty(); });
    if (dropsText) {
        const std::string dropped = texts.size() == columns + 1
                                        ? "cell " + std::to_string(texts.size()) + " is"
                                        : "cells " + std::to_string(columns + 1) + " to " +
                                              std::to_string(texts.size()) + " are";
        warnings.push_back(prefix + "the table has " + std::to_string(columnCount) +
                           " columns: " + dropped + " dropped");
    }
    return warnings;
}

}  // namespace qd::tool
