// qdtool search: one search over a table, or one per line of a query file, listed like dump.

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/text_output.h"
#include "search/record_cells.h"
#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "search/store_search.h"
#include "store/cp1251.h"

namespace qd::tool {

namespace {

struct SearchOptions {
    std::string file;
    TableKind table = TableKind::Residential;
    bool detailed = false;
    bool raw = false;
    std::string queries;
    std::vector<std::string> words;
};

std::string joined(const std::vector<std::string>& parts, char separator) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty()) {
            text += separator;
        }
        text += part;
    }
    return text;
}

// Detail-search edit texts from "EditName=text" items.
DetailTexts detailTexts(TableKind table, const std::vector<std::string>& items) {
    DetailTexts texts;
    std::vector<bool> given(kMaxFields, false);
    for (const std::string& item : items) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            throw UsageError("expected EditName=text, got: " + item);
        }
        const std::string name = item.substr(0, equals);
        EditLookup edit{};
        if (!findEditByName(name, edit)) {
            throw UsageError("unknown edit name: " + name);
        }
        if (edit.table != table) {
            throw UsageError(name + " belongs to the " + std::string(tableName(edit.table)) +
                             " table");
        }
        if (given[edit.field]) {
            throw UsageError(name + " is given twice");
        }
        given[edit.field] = true;
        texts[edit.field] = utf8ToCp1251(item.substr(equals + 1));
    }
    return texts;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// One query per line; a last line break ends the last query rather than starting an empty one.
std::vector<std::string> queryLines(const std::string& source) {
    std::string text = readInput(source);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    std::vector<std::string> lines = split(text, '\n');
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
    }
    return lines;
}

class Searcher {
public:
    Searcher(const SearchOptions& options, Directory& directory)
        : m_options(options),
          m_directory(directory),
          m_table(directory.table(options.table)),
          m_mode(options.detailed ? SearchMode::Detailed : SearchMode::Universal) {}

    // In universal mode the parts are search words, in detailed mode EditName=text items.
    std::string pattern(const std::vector<std::string>& parts) const {
        if (m_mode == SearchMode::Universal) {
            return buildUniversalPattern(utf8ToCp1251(joined(parts, ' ')));
        }
        DetailTexts texts = detailTexts(m_table.kind, parts);
        return buildDetailedPattern(m_table.kind, texts, m_table.fields,
                                    m_directory.header.numberLength())
            .pattern;
    }

    std::vector<std::string> queryParts(const std::string& line) const {
        if (m_mode == SearchMode::Universal) {
            return {line};
        }
        return line.empty() ? std::vector<std::string>{} : split(line, '\t');
    }

    void list(const std::string& pattern, Output& out) {
        if (searchTable(m_table, m_cache, pattern, m_mode, m_results) != SearchStatus::Completed) {
            throw CommandError("the search did not complete");
        }
        for (std::uint32_t position : m_results.positions) {
            const auto record = m_table.store.recordAt(position);
            if (record) {
                writeRecordLine(out, *record, m_table.columnCount, m_options.raw);
            }
        }
        if (m_results.more) {
            out.write(std::string(kContinuationCell) + "\n");
        }
    }

private:
    const SearchOptions& m_options;
    Directory& m_directory;
    Table& m_table;
    SearchMode m_mode;
    SearchCache m_cache;
    SearchResults m_results;
};

void search(const SearchOptions& options) {
    if (!options.queries.empty() && !options.words.empty()) {
        throw UsageError("give either QUERY or --queries, not both");
    }
    const auto directory = loadForCommand(options.file, LoadPolicy::WarnAndUse);
    Searcher searcher(options, *directory);
    Output out;
    if (options.queries.empty()) {
        searcher.list(searcher.pattern(options.words), out);
        out.flush();
        return;
    }
    // Every pattern is built before the first search, so a bad line fails without output.
    std::vector<std::string> patterns;
    const std::vector<std::string> lines = queryLines(options.queries);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        try {
            patterns.push_back(searcher.pattern(searcher.queryParts(lines[i])));
        } catch (const UsageError& e) {
            throw CommandError("queries line " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    for (const std::string& pattern : patterns) {
        searcher.list(pattern, out);
        out.write("\n");
    }
    out.flush();
}

}  // namespace

void addSearchCommand(CLI::App& app) {
    auto options = std::make_shared<SearchOptions>();
    CLI::App* command = app.add_subcommand(
        "search", "Search a table as the search panel does; at most 1000 records are listed");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    addTableOption(*command, options->table);
    command->add_flag("--detailed", options->detailed,
                      "detailed search: QUERY items are EditName=text (HnumbEd ... OraspEd)");
    command->add_flag("--raw", options->raw, "write each record text as stored");
    command->add_option("--queries", options->queries,
                        "file with one search per line (detailed items separated by TAB), "
                        "or - for standard input");
    command->add_option("QUERY", options->words,
                        "universal: the words of the search line; detailed: EditName=text items");
    command->callback([options] { search(*options); });
}

}  // namespace qd::tool
