// qdtool search: one search over a table, or one per line of a query file, listed like dump.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#ifdef QD_SERVER
#include "qdtool/server/server_commands.h"
#endif
#include "qdtool/text_output.h"
#include "qdtool/town_listing.h"
#include "search/record_cells.h"
#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "source/local_source.h"
#include "store/cp1251.h"
#include "store/format.h"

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

// The command line as given: FILE... QUERY... and a table that may be left out.
struct CommandLine {
    std::vector<std::string> arguments;
    std::optional<TableKind> table;
    bool detailed = false;
    bool raw = false;
    std::string queries;
    std::string server;              // a directory server's connection string: search its towns
    std::vector<std::string> towns;  // on the server, only these
};

struct Places {
    std::vector<std::string> places;  // files and folders
    std::vector<std::string> words;
};

bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The first argument is always a file; the arguments after it that end in ".qd" or name a
// folder are files too, up to the first that does neither: from there on, the query.
Places splitArguments(const std::vector<std::string>& arguments) {
    Places split;
    bool query = false;
    for (const std::string& argument : arguments) {
        query = query || (!split.places.empty() && !argument.ends_with(format::kFileExtension) &&
                          !isFolder(argument));
        (query ? split.words : split.places).push_back(argument);
    }
    if (split.places.empty()) {
        throw UsageError("no directory file given");
    }
    return split;
}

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
    Searcher(const SearchOptions& options, std::shared_ptr<const Directory> directory)
        : m_options(options),
          m_directory(*directory),
          m_table(directory->table(options.table)),
          m_mode(options.detailed ? SearchMode::Detailed : SearchMode::Universal),
          m_source(std::move(directory), options.table, m_cache) {}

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
        const auto search = m_source.search({pattern, m_mode});
        if (search->run() != SearchStatus::Completed) {
            throw CommandError("the search did not complete");
        }
        for (const RecordId id : search->rows().ids) {
            if (const auto record = m_source.read(id)) {
                writeRecordLine(out, record->id.number, record->text, m_source.columnCount(),
                                m_options.raw);
            }
        }
        if (search->rows().more) {
            out.write(std::string(kContinuationCell) + "\n");
        }
    }

private:
    const SearchOptions& m_options;
    const Directory& m_directory;
    const Table& m_table;
    SearchMode m_mode;
    SearchCache m_cache;
    LocalSource m_source;
};

void searchOne(const SearchOptions& options) {
    Searcher searcher(options, loadForCommand(options.file, LoadPolicy::WarnAndUse));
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

// Each query's parts: the command line's words, or one line of the queries file each.
std::vector<std::vector<std::string>> queryParts(const CommandLine& line,
                                                 const std::vector<std::string>& words) {
    if (line.queries.empty()) {
        return {words};
    }
    std::vector<std::vector<std::string>> parts;
    for (const std::string& query : queryLines(line.queries)) {
        if (!line.detailed) {
            parts.push_back({query});
        } else {
            parts.push_back(query.empty() ? std::vector<std::string>{} : split(query, '\t'));
        }
    }
    return parts;
}

TownQuery townQuery(const CommandLine& line, const std::vector<std::string>& parts) {
    TownQuery query;
    if (!line.detailed) {
        query.line = utf8ToCp1251(joined(parts, ' '));
    } else {
        query.mode = SearchMode::Detailed;
        query.details[static_cast<std::size_t>(*line.table)] = detailTexts(*line.table, parts);
    }
    if (line.table) {
        const auto other = *line.table == TableKind::Residential ? TableKind::Organisation
                                                                 : TableKind::Residential;
        query.tables[static_cast<std::size_t>(other)] = false;
    }
    return query;
}

// Every query is built before the first search, so a bad line fails without output.
std::vector<TownQuery> townQueries(const CommandLine& line, const std::vector<std::string>& words) {
    if (line.detailed && !line.table) {
        throw UsageError("--detailed needs --table");
    }
    std::vector<TownQuery> queries;
    const auto parts = queryParts(line, words);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        try {
            queries.push_back(townQuery(line, parts[i]));
        } catch (const UsageError& e) {
            if (line.queries.empty()) {
                throw;
            }
            throw CommandError("queries line " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    return queries;
}

void searchTowns(const CommandLine& line, const Places& given) {
    const std::vector<TownQuery> queries = townQueries(line, given.words);
    TownListing listing;
    listing.table = line.table;
    listing.raw = line.raw;
    listing.separated = !line.queries.empty();
    listing.townColumn = given.places.size() > 1 || isFolder(given.places.front());
    listTownSearches(townsOf(given.places), queries, listing);
}

#ifdef QD_SERVER
// With --server every argument is the query.
void searchServer(const CommandLine& line) {
    if (!line.queries.empty() && !line.arguments.empty()) {
        throw UsageError("give either QUERY or --queries, not both");
    }
    TownListing listing;
    listing.table = line.table;
    listing.raw = line.raw;
    listing.separated = !line.queries.empty();
    listServerSearches(line.server, line.towns, townQueries(line, line.arguments), listing);
}
#endif

void search(const CommandLine& line) {
#ifdef QD_SERVER
    if (!line.server.empty()) {
        searchServer(line);
        return;
    }
#endif
    if (!line.towns.empty()) {
        throw UsageError("--town needs --server");
    }
    const Places given = splitArguments(line.arguments);
    if (!line.queries.empty() && !given.words.empty()) {
        throw UsageError("give either QUERY or --queries, not both");
    }
    if (given.places.size() > 1 || !line.table || isFolder(given.places.front())) {
        searchTowns(line, given);
        return;
    }
    SearchOptions options;
    options.file = given.places.front();
    options.table = *line.table;
    options.detailed = line.detailed;
    options.raw = line.raw;
    options.queries = line.queries;
    options.words = given.words;
    searchOne(options);
}

}  // namespace

void addSearchCommand(CLI::App& app) {
    auto line = std::make_shared<CommandLine>();
    CLI::App* command = app.add_subcommand(
        "search",
        "Search directory files as the search panel does; at most 1000 records per table are "
        "listed. FILE... QUERY...: the first argument and every following one that ends in .qd or "
        "names a folder are directory files (a folder: its *.qd files in the chooser's order); "
        "the arguments from the first other one on are the query. Over several files or a folder "
        "each line starts with the town's name; without --table both tables are searched and a "
        "column names the table of each line");
    addTableOption(*command, line->table,
                   "the table to search; both when left out (not with --detailed)");
    command->add_flag("--detailed", line->detailed,
                      "detailed search: QUERY items are EditName=text (HnumbEd ... OraspEd)");
    command->add_flag("--raw", line->raw, "write each record text as stored");
    command->add_option("--queries", line->queries,
                        "file with one search per line (detailed items separated by TAB), "
                        "or - for standard input");
#ifdef QD_SERVER
    command->add_option("--server", line->server,
                        "search the towns of a directory server (a libpq connection string) "
                        "instead of files: every argument is then the query");
    command->add_option("--town", line->towns, "with --server: search only this town (repeatable)")
        ->allow_extra_args(false);
#endif
    command->add_option(
        "ARGS", line->arguments,
        "FILE... QUERY...: directory files or folders, then the words of the search line "
        "(universal) or EditName=text items (detailed)");
    command->callback([line] { search(*line); });
}

}  // namespace qd::tool
