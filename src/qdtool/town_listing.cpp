/*
 * Turns files and folders into named towns, loads them all and lists the matches of each query.
 * Result rows refer to a town by its index, which TownWriter uses both in the list of places and
 * in the loaded directories, so the two must keep the same order and length. A town that fails to
 * load therefore stays in the list as a null pointer. The other towns are still searched and
 * listed, and only then does the command end with an error.
 */
#include "qdtool/town_listing.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <system_error>

#include "qdtool/command_support.h"
#include "qdtool/load_messages.h"
#include "qdtool/text_output.h"
#include "search/record_cells.h"
#include "search/town_loading.h"
#include "selection/directory_entries.h"
#include "selection/entry_list.h"
#include "selection/startup_selection.h"
#include "source/local_source.h"
#include "store/path_text.h"

namespace qd::tool {

namespace fs = std::filesystem;

namespace {

constexpr std::array<TableKind, 2> kTables{TableKind::Residential, TableKind::Organisation};

// The chooser's entry of a file as a window started in `folder` shows it, without the space.
std::string townName(const std::string& file, const fs::path& folder) {
    // A file in `folder` is named by its bare file name, one elsewhere by the path as given.
    const std::string entry =
        FileNameToEntry(isInWorkingFolder(file, folder) ? std::string(fileNamePart(file)) : file);
    return entry.substr(1);
}

// Entries named *.qd that are no regular files are towns too here, so that loading names them
// (and why they cannot be searched) rather than leaving them out without a word.
void addFolder(const fs::path& folder, std::vector<TownPlace>& towns) {
    std::vector<std::string> others;
    std::vector<std::string> names = listDirectoryFiles(folder, &others);
    // Joined before sorting, so that these entries stand among the others in the chooser's order
    // and not at the end.
    std::move(others.begin(), others.end(), std::back_inserter(names));
    std::vector<std::pair<std::string, std::string>> entries;  // entry, file name
    for (std::string& name : names) {
        // std::move is only a cast here: the name is moved from when the pair is built, after
        // FileNameToEntry has read it.
        entries.emplace_back(FileNameToEntry(name), std::move(name));
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return entryLess(a.first, b.first); });
    for (auto& [entry, name] : entries) {
        // The entry without its leading space is only the name shown; the file is opened by the
        // folder's path and the real file name.
        towns.push_back({entry.substr(1), folder / pathFromUtf8(name)});
    }
}

// `directories` has one place for each town, in the towns' order, null where loading gave no
// directory; `complete` is false as soon as one is null.
struct LoadedTowns {
    TownList directories;
    bool complete = true;
};

LoadedTowns loadTowns(const std::vector<TownPlace>& towns) {
    std::vector<TownSource> sources;
    for (const TownPlace& town : towns) {
        sources.push_back({town.file, nullptr});
    }
    // Sized beforehand, because towns arrive in the order in which they finish: each goes to the
    // place of its index, so the third town lands in arrivals[2] even when it is first.
    std::vector<TownArrival> arrivals(towns.size());
    TownLoader loader(std::move(sources), [&arrivals](TownArrival arrival) {
        arrivals[arrival.index] = std::move(arrival);
    });
    // The arrivals may be read only after this returns; until then the loader may still be filling
    // them.
    loader.wait();
    // Messages in the towns' order, whichever loaded first.
    LoadedTowns loaded;
    for (std::size_t i = 0; i < towns.size(); ++i) {
        TownArrival& arrival = arrivals[i];
        // In qdtool's words, as check says it, not in the window's.
        if (const std::string message = loadMessage(arrival.status, arrival.reason, towns[i].file);
            !message.empty()) {
            reportMessage(towns[i].name + ": " + message);
        }
        // Depends on the directory and not on the message, so a town can be reported with a
        // message and still count as loaded.
        loaded.complete = loaded.complete && arrival.directory != nullptr;
        loaded.directories.push_back(std::move(arrival.directory));
    }
    return loaded;
}

// Writes the rows of one table at a time. It keeps references only, so the towns, directories,
// listing and output must outlive it.
class TownWriter {
public:
    TownWriter(const std::vector<TownPlace>& towns, const TownList& directories,
               const TownListing& listing, Output& out)
        : m_towns(towns), m_directories(directories), m_listing(listing), m_out(out) {}

    void write(TableKind kind, const TownTableResults& results) {
        for (const TownRow& row : results.rows) {
            // Relies on the search giving rows only for towns whose directory is not null.
            const Table& table = m_directories[row.town]->table(kind);
            const auto record = readLocalRecord(table, row.id);
            // The results hold record ids and no text, so the text is read here, one row at a
            // time; an id without a record gives no line.
            if (record) {
                lead(m_towns[row.town].name, kind);
                writeRecordLine(m_out, record->id.number, record->text, table.columnCount,
                                m_listing.raw);
            }
        }
        if (results.more) {
            lead(std::string(kContinuationCell), kind);
            m_out.write(std::string(kContinuationCell) + "\n");
        }
    }

private:
    // Writes the same leading columns as writeLead of the server search; a change to one has to be
    // made in the other for the two listings to stay alike.
    void lead(const std::string& town, TableKind kind) {
        if (m_listing.townColumn) {
            m_out.write(town + "\t");
        }
        if (!m_listing.table) {
            m_out.write(std::string(tableName(kind)) + "\t");
        }
    }

    const std::vector<TownPlace>& m_towns;
    const TownList& m_directories;
    const TownListing& m_listing;
    Output& m_out;
};

}  // namespace

// Keeps the order of the places, with a folder's towns sorted among themselves. A place given
// twice appears twice.
std::vector<TownPlace> townsOf(const std::vector<std::string>& places) {
    std::vector<TownPlace> towns;
    for (const std::string& place : places) {
        std::error_code error;
        const fs::path path = pathFromUtf8(place);
        // A path that is missing or cannot be examined is no folder here and becomes a town, so
        // that loading can report it.
        if (fs::is_directory(path, error)) {
            addFolder(path, towns);
        } else {
            towns.push_back({townName(place, fs::current_path()), path});
        }
    }
    return towns;
}

void listTownSearches(const std::vector<TownPlace>& towns, const std::vector<TownQuery>& queries,
                      const TownListing& listing) {
    // Happens when no place was given or the folders hold no *.qd entry.
    if (towns.empty()) {
        throw CommandError("no directory file to search");
    }
    // All towns are loaded once, before the first query, and serve every query after it.
    const LoadedTowns loaded = loadTowns(towns);
    TownSearch search;
    Output out;
    TownWriter writer(towns, loaded.directories, listing, out);
    for (const TownQuery& query : queries) {
        const auto results = search.run(loaded.directories, query);
        if (!results) {
            // The lines of earlier queries are not lost: the destructor of Output writes them as
            // the exception leaves.
            throw CommandError("the search did not complete");
        }
        for (const TableKind kind : kTables) {
            if (!listing.table || *listing.table == kind) {
                writer.write(kind, results->table(kind));
            }
        }
        if (listing.separated) {
            out.write("\n");
        }
    }
    // Comes before the check below, so that the results are out before the command ends with an
    // error, and a failed write is reported first.
    out.flush();
    if (!loaded.complete) {
        throw CommandError("not every directory file could be searched");
    }
}

}  // namespace qd::tool
