// qdtool publish: towns put on a directory server, removed from it, or compared with the files.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "qdtool/command_support.h"
#include "qdtool/server/server_commands.h"
#include "qdtool/text_output.h"
#include "selection/directory_entries.h"
#include "server/publication.h"

namespace qd::tool {
namespace {

// CLI11 fills these fields while it parses, and publish reads them afterwards. An empty `remove`
// means that no removal was asked for.
struct PublishOptions {
    std::vector<std::string> places;
    std::string server;
    bool force = false;
    bool status = false;
    std::string remove;
};

// Publishing a large town takes longer than a search may.
server::ConnectionLimits publishLimits() {
    server::ConnectionLimits limits;
    // Only the statement limit is changed; the other limits keep the defaults, with which search
    // --server connects.
    limits.statement = std::chrono::milliseconds{0};
    return limits;
}

// The towns of files and folders, each named as the chooser of its own folder names it: a town
// has one name on the server, wherever it was published from.
std::vector<TownPlace> townPlaces(const std::vector<std::string>& places) {
    std::vector<TownPlace> towns;
    for (const std::string& place : places) {
        std::error_code error;
        // With an error_code the test does not throw: a path that cannot be examined counts as no
        // folder and is taken for a file below.
        if (std::filesystem::is_directory(place, error)) {
            // One folder at a time, so the towns keep the order of the places given, and inside a
            // folder the order of its entries.
            const auto inFolder = townsOf({place});
            towns.insert(towns.end(), inFolder.begin(), inFolder.end());
        } else {
            // Only the bare file name goes into the town's name, where townsOf would keep the path
            // of a file outside the working folder. So data/a.qd gets the same name whether the
            // file or the folder data is given. substr(1) drops the space that leads an entry.
            towns.push_back({FileNameToEntry(fileNamePart(place)).substr(1), place});
        }
    }
    return towns;
}

// The two counts with a TAB between them fill two columns of the status line. The line of an
// unpublished file leaves the same columns empty, so each line has five columns and four TABs.
std::string counts(const server::PublishedTown& town) {
    return std::to_string(town.records[0]) + "\t" + std::to_string(town.records[1]);
}

// Each published town against the files given: current, changed, not published, or on the
// server only.
void listStatus(server::Connection& connection, const std::vector<TownPlace>& files) {
    const std::vector<server::PublishedTown> published = server::publishedTowns(connection);
    Output out;
    // Published towns come first, in the order in which the server gives them; the files it lacks
    // follow in the second loop. With no files given, each town is "server only".
    for (const server::PublishedTown& town : published) {
        const auto file = std::find_if(files.begin(), files.end(),
                                       [&](const TownPlace& f) { return f.name == town.name; });
        std::string state = "server only";
        if (file != files.end()) {
            // A file is loaded only when its name is on the server. The stamp is computed from the
            // loaded directory and compared with the one kept at publication, so a changed file
            // costs a load but no comparison of records.
            const auto directory = loadForCommand(file->file, LoadPolicy::WarnAndUse);
            state = server::publicationStamp(*directory) == town.fileStamp ? "current" : "changed";
        }
        out.write(town.name + "\t" + state + "\t" + counts(town) + "\t" + town.published + "\n");
    }
    // These files are matched by name alone and never loaded, so one that could not be loaded is
    // listed here as well.
    for (const TownPlace& file : files) {
        if (std::none_of(published.begin(), published.end(),
                         [&](const server::PublishedTown& t) { return t.name == file.name; })) {
            out.write(file.name + "\tnot published\t\t\t\n");
        }
    }
    // A failed write is reported only by flush; the destructor of Output ignores it.
    out.flush();
}

void publishFiles(server::Connection& connection, const std::vector<TownPlace>& towns, bool force) {
    // Reached when the places given are all folders without directory files, since publish has
    // already refused an empty list of places.
    if (towns.empty()) {
        throw CommandError("no directory file to publish");
    }
    Output out;
    // Towns are loaded and published one after another, so only one directory is held at a time.
    // An exception ends the loop and leaves the later towns untried.
    for (const TownPlace& town : towns) {
        const auto directory = loadForCommand(town.file, LoadPolicy::WarnAndUse);
        const auto outcome = server::publishTown(connection, town.name, *directory, force);
        out.write(
            std::string(outcome == server::PublishOutcome::Published ? "published" : "unchanged") +
            "\t" + town.name + "\n");
        // Flushed for each town, so that its line appears when it is done and not when the whole
        // list is.
        out.flush();
    }
}

// Checks the combination of options before it connects, so a usage error needs no server. Then
// exactly one action runs: removal, status or publishing.
void publish(const PublishOptions& options) {
    // --force is not refused here; it is handed to publishFiles alone and has no effect on the
    // other two actions.
    if (!options.remove.empty() && (options.status || !options.places.empty())) {
        throw UsageError("--remove takes no directory files and no --status");
    }
    // --status may come without files: it then lists what the server holds.
    if (!options.status && options.remove.empty() && options.places.empty()) {
        throw UsageError("no directory file given");
    }
    server::Connection connection(options.server, publishLimits());
    if (!options.remove.empty()) {
        // The name is passed on as typed, so it has to be the town's name as --status lists it,
        // not a file name. A successful removal prints nothing.
        if (!server::removeTown(connection, options.remove)) {
            throw CommandError("the server has no town " + options.remove);
        }
        return;
    }
    const std::vector<TownPlace> towns = townPlaces(options.places);
    if (options.status) {
        listStatus(connection, towns);
        return;
    }
    publishFiles(connection, towns, options.force);
}

}  // namespace

void addPublishCommand(CLI::App& app) {
    // CLI11 keeps references to these fields and writes to them during parsing, after this
    // function has returned. The callback's copy of the shared pointer keeps them alive until
    // then.
    auto options = std::make_shared<PublishOptions>();
    CLI::App* command = app.add_subcommand(
        "publish",
        "Publish towns to a directory server (PostgreSQL) for searching there: each town's two "
        "tables are replaced at once, and a town unchanged since it was published is skipped. "
        "A folder gives its directory files, named as the chooser names them");
    // Not marked as required, because --remove and --status work without files; publish makes that
    // check.
    command->add_option("FILE", options->places, "directory files (.qd) or folders");
    command
        ->add_option("--server", options->server,
                     "libpq connection string or URI, e.g. \"service=qd\" or "
                     "\"host=db.example dbname=qd user=qd_publisher\"; passwords come from "
                     ".pgpass or the service file")
        ->required();
    command->add_flag("--force", options->force, "republish towns that are unchanged");
    command->add_flag("--status", options->status,
                      "list the published towns: name, state against the files given (current, "
                      "changed, server only, not published), record counts, time of publication");
    command->add_option("--remove", options->remove, "remove the town of this name");
    command->callback([options] { publish(*options); });
}

}  // namespace qd::tool
