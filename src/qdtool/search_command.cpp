// qdtool search: one search over a table, or one per line of a query file, listed like dump.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/field_names.h"
#include "qdtool/input_lines.h"
#include "qdtool/load_messages.h"
#ifdef QD_SERVER
#include "qdtool/server/server_commands.h"
#endif
#include "qdtool/text_output.h"
#include "qdtool/town_listing.h"
#include "search/base_text_search.h"
#include "search/record_cells.h"
#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "search/text_match.h"
#include "source/local_source.h"
#include "store/base_walk.h"
#include "store/cp1251.h"
#include "store/format.h"
#include "store/path_text.h"

namespace qd::tool {

namespace {

// The settled request for one file and one table. search() fills it from a CommandLine once it
// knows that there is a single file and that the table was named.
struct SearchOptions {
    std::string file;
    TableKind table = TableKind::Residential;
    bool detailed = false;
    bool raw = false;
    // Path of the query file, or - for standard input; empty when the query comes from the words.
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
    std::vector<std::string> fields;  // --field items, searched as detailed items
    std::string server;               // a directory server's connection string: search its towns
    std::vector<std::string> towns;   // on the server, only these
};

// The result of splitArguments, which returns at least one place, so callers use places.front()
// without a check.
struct Places {
    std::vector<std::string> places;  // files and folders
    std::vector<std::string> words;
};

bool isFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(pathFromUtf8(path), error);
}

// The first argument is always a file; the arguments after it that end in ".qd" or name a
// folder are files too, up to the first that does neither: from there on, the query.
Places splitArguments(const std::vector<std::string>& arguments) {
    Places split;
    bool query = false;
    for (const std::string& argument : arguments) {
        // Once set, the flag stays set: "a.qd b.qd main c.qd" gives the places a.qd and b.qd and
        // the words main and c.qd. The first argument skips the tests because places is still
        // empty, so a file with another extension can be named there.
        query = query || (!split.places.empty() && !argument.ends_with(format::kFileExtension) &&
                          !isFolder(argument));
        (query ? split.words : split.places).push_back(argument);
    }
    // Reached only with an empty argument list, since a first argument goes to the places.
    if (split.places.empty()) {
        throw UsageError("no directory file given");
    }
    return split;
}

// A separator is added only once there is text, so leading empty parts vanish: {"", "a"} gives
// "a", while {"a", "", "b"} gives "a", two separators and "b".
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

// The field an item's NAME stands for: an edit name (HfioEd) of this table, or a field's name or
// caption (subscriber, ФИО).
std::size_t namedField(TableKind table, const std::string& name) {
    EditLookup edit{};
    if (findEditByName(name, edit)) {
        if (edit.table != table) {
            throw UsageError("the edit " + name + " belongs to the " +
                             std::string(tableName(edit.table)) + " table");
        }
        return edit.field;
    }
    if (const auto field = fieldNamed(table, name)) {
        return *field;
    }
    throw UsageError("unknown field '" + name + "' of the " + std::string(tableName(table)) +
                     " table: use " + fieldNameList(table, 0xFFFF) +
                     ", a column caption or an edit name");
}

// Detail-search edit texts from "NAME=TERM" items.
DetailTexts detailTexts(TableKind table, const std::vector<std::string>& items) {
    DetailTexts texts;
    std::vector<bool> given(kMaxFields, false);
    for (const std::string& item : items) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos) {
            throw UsageError("expected NAME=TERM, got: " + item);
        }
        const std::string name = item.substr(0, equals);
        const std::size_t field = namedField(table, name);
        if (given[field]) {
            throw UsageError("the field " + name + " is given twice");
        }
        given[field] = true;
        texts[field] = utf8ToCp1251(item.substr(equals + 1));
    }
    return texts;
}

// Keeps empty parts: "a,,b" split at ',' gives "a", "" and "b", and an empty text gives one empty
// part, so the result is never empty.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // For the last part end is npos, and substr cuts the oversized length down to the rest of
        // the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// A query longer than a record, with a separator for each field, matches nothing.
constexpr std::size_t kMaxQueryLine = 3 * format::kMaxEditedText + kMaxFields;

// One query per line; a last line break ends the last query rather than starting an empty one.
std::vector<std::string> queryLines(const std::string& source) {
    InputLines input(source, kMaxQueryLine, "queries line",
                     ", longer than any record; nothing was searched");
    std::vector<std::string> lines;
    std::string line;
    while (input.next(line)) {
        if (line.ends_with('\n')) {
            line.pop_back();
        }
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// How much base text one search walks at most before it searches the whole text instead: the
// first 1000 matches of a common word lie well within it.
std::size_t walkedPart(std::size_t plainSize) {
    constexpr std::size_t kWalkedShare = 16;
    constexpr std::size_t kMinWalked = std::size_t{1} << 20;
    return std::max(plainSize / kWalkedShare, kMinWalked);
}

// The walk gives up as soon as its matches so far, at their pace, would not fill a listing
// within twice the walked part: an absent or rare word pays for the first stretch alone.
constexpr std::size_t kFirstStretch = std::size_t{256} << 10;
constexpr std::size_t kPaceSlack = 2;

bool onPace(std::size_t matches, std::size_t walked, std::size_t walkedPart) {
    return walked < kFirstStretch || matches * walkedPart * kPaceSlack >= kResultLimit * walked;
}

void writeContinuation(bool more, Output& out) {
    if (more) {
        out.write(std::string(kContinuationCell) + "\n");
    }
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
        return buildDetailedPattern(
                   m_table.kind, texts,
                   buildFieldTables(m_directory.header, m_table.kind, DetailFields::EveryField),
                   m_directory.header.numberLength())
            .pattern;
    }

    std::vector<std::string> queryParts(const std::string& line) const {
        if (m_mode == SearchMode::Universal) {
            return {line};
        }
        // An empty line has to become no items at all; split would return one empty item, which
        // detailTexts rejects because it has no '='.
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
        writeContinuation(search->rows().more, out);
    }

    // The same over the table's records as its base block is inflated, which stops at the first
    // match beyond those listed. A search that does not keep pace to end within the first part of
    // the base text searches the whole text inflated in one go instead, which scans faster than
    // a walk. False when the base data is damaged.
    bool walk(const std::string& pattern, PackedBase& base, Output& out) {
        FoundRecords found;
        std::size_t walked = 0;
        const std::size_t part = walkedPart(base.block.plainSize);
        bool behind = false;
        const auto take = [&](std::uint32_t number, std::string_view text) {
            walked += text.size();
            if (MatchRecord(pattern, text, m_mode)) {
                found.more = found.rows.size() == kResultLimit;
                if (found.more) {
                    return false;
                }
                found.rows.push_back({number, std::string(text)});
            }
            behind = !onPace(found.rows.size(), walked, part);
            return !behind;
        };
        const WalkEnd end = walkBaseRecords(base, m_table.changes, take, part);
        if (end == WalkEnd::Damaged) {
            return false;
        }
        if (end == WalkEnd::Unfinished || behind) {
            auto searched = searchBaseText(base, m_table.changes, pattern, m_mode);
            if (!searched) {
                return false;
            }
            found = std::move(*searched);
        }
        for (const FoundRecord& row : found.rows) {
            writeRecordLine(out, row.number, row.text, m_table.columnCount, m_options.raw);
        }
        writeContinuation(found.more, out);
        return true;
    }

private:
    const SearchOptions& m_options;
    const Directory& m_directory;
    const Table& m_table;
    SearchMode m_mode;
    SearchCache m_cache;
    LocalSource m_source;
};

// One search of one table: the other table is neither inflated nor built, and the table itself
// only as far as the search needs it.
void searchOnce(const SearchOptions& options) {
    LoadOptions loading;
    loading.onlyTable = options.table;
    loading.leaveBaseUnbuilt = true;
    LoadResult loaded = loadWithPolicy(pathFromUtf8(options.file), LoadPolicy::WarnAndUse, loading);
    Searcher searcher(options, std::shared_ptr<const Directory>(std::move(loaded.directory)));
    const std::string pattern = searcher.pattern(options.words);
    Output out;
    if (!searcher.walk(pattern, loaded.unbuiltBase, out)) {
        loaded.status = LoadStatus::DamagedBase;
        throw CommandError(loadMessage(loaded, pathFromUtf8(options.file)));
    }
    out.flush();
}

void searchOne(const SearchOptions& options) {
    if (options.queries.empty()) {
        searchOnce(options);
        return;
    }
    // The other table is neither inflated nor built.
    LoadOptions loading;
    loading.onlyTable = options.table;
    Searcher searcher(options,
                      loadForCommand(pathFromUtf8(options.file), LoadPolicy::WarnAndUse, loading));
    Output out;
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
    // Without a query file there is exactly one query, even when no words were given.
    if (line.queries.empty()) {
        return {words};
    }
    std::vector<std::vector<std::string>> parts;
    for (const std::string& query : queryLines(line.queries)) {
        if (!line.detailed) {
            parts.push_back({query});
        } else {
            // As in Searcher::queryParts, an empty detailed line means no items rather than one
            // empty item.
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
        query.detailFields = DetailFields::EveryField;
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
        throw UsageError("--detailed and --field need --table");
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
void searchServer(CommandLine line) {
    if (!line.queries.empty() && (!line.arguments.empty() || !line.fields.empty())) {
        throw UsageError("give either QUERY or --queries, not both");
    }
    std::vector<std::string> words = line.arguments;
    if (!line.fields.empty()) {
        line.detailed = true;
        words.insert(words.begin(), line.fields.begin(), line.fields.end());
    }
    TownListing listing;
    listing.table = line.table;
    listing.raw = line.raw;
    listing.separated = !line.queries.empty();
    listServerSearches(line.server, line.towns, townQueries(line, words), listing);
}
#endif

void search(CommandLine line) {
#ifdef QD_SERVER
    if (!line.server.empty()) {
        searchServer(line);
        return;
    }
#endif
    if (!line.towns.empty()) {
        throw UsageError("--town needs --server");
    }
    Places given = splitArguments(line.arguments);
    if (!line.queries.empty() && (!given.words.empty() || !line.fields.empty())) {
        throw UsageError("give either QUERY or --queries, not both");
    }
    if (!line.fields.empty()) {
        line.detailed = true;
        given.words.insert(given.words.begin(), line.fields.begin(), line.fields.end());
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
    CLI::App* command =
        app.add_subcommand("search",
                           "Search directory files as the search panel does; at most 1000\n"
                           "records per table are listed. FILE... QUERY...: the first argument\n"
                           "and every following one that ends in .qd or names a folder are\n"
                           "directory files (a folder: its *.qd files in the chooser's order);\n"
                           "the arguments from the first other one on are the query. Over\n"
                           "several files or a folder each line starts with the town's name;\n"
                           "without --table both tables are searched and a column names the\n"
                           "table of each line.");
    addTableOption(*command, line->table,
                   "the table to search; both when left out (not with --detailed\nor --field)");
    command->add_flag("--detailed", line->detailed,
                      "detailed search: QUERY items are NAME=TERM, NAME a field\n"
                      "(number, subscriber, street, ...; organisation, department,\n"
                      "office, ...), its column caption (ФИО) or edit name (HfioEd)");
    command
        ->add_option("--field", line->fields,
                     "NAME=TERM: one term of a detailed search (implies --detailed);\n"
                     "may be given for several fields")
        ->type_name("NAME=TERM");
    command->add_flag("--raw", line->raw, "write each record text as stored");
    command
        ->add_option("--queries", line->queries,
                     "file with one search per line (detailed items separated by\nTAB), "
                     "or - for standard input")
        ->type_name("FILE|-");
#ifdef QD_SERVER
    command->add_option("--server", line->server,
                        "search the towns of a directory server (a libpq connection\n"
                        "string) instead of files: every argument is then the query");
    command->add_option("--town", line->towns, "with --server: search only this town (repeatable)")
        ->allow_extra_args(false);
#endif
    command->add_option("ARGS", line->arguments,
                        "FILE... QUERY...: directory files or folders, then the words of the\n"
                        "search line (universal) or NAME=TERM items (detailed)");
    command->callback([line] { search(*line); });
}

}  // namespace qd::tool
