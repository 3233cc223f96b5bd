// qdtool info: the header fields as stored, the version stamp, the record and change counts and
// the state of the change block.

#include <CLI/CLI.hpp>
#include <iomanip>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/field_names.h"
#include "qdtool/stored_header.h"
#include "store/cp1251.h"
#include "store/format.h"
#include "store/journal.h"
#include "store/path_text.h"

namespace qd::tool {

namespace {

using Json = nlohmann::ordered_json;

struct InfoOptions {
    std::string file;
    bool json = false;
};

// The load status decides first; the size of the change region counts only when the status reports
// neither a mismatch nor damage. A region below format::kMinChangeRegion is then shown as "none".
std::string changeBlockState(LoadStatus status, std::uint64_t changeRegion) {
    switch (status) {
        case LoadStatus::VersionMismatch:
            return "version mismatch";
        case LoadStatus::DamagedChangeBlock:
            return "damaged";
        default:
            return changeRegion >= format::kMinChangeRegion ? "present" : "none";
    }
}

// Combines two sources: the layout, field set and widths come from the header, the record and
// change counts from the loaded table. The keys are read again by printTable, so a renamed key
// must be changed in both places.
Json tableInfo(const DirectoryHeader& header, const Table& table) {
    const TableKind kind = table.kind;
    Json layout = Json::array();
    // The layout covers all fields of the table kind, including ones this directory lacks; the
    // "fields" list below leaves those out.
    for (std::size_t field = 0; field < fieldCount(kind); ++field) {
        const FieldLayout entry = header.fieldLayout(kind, field);
        layout.push_back({{"field", fieldName(kind, field)},
                          {"labelLeft", entry.labelLeft},
                          {"editLeft", entry.editLeft},
                          {"editWidth", entry.editWidth}});
    }
    Json fields = Json::array();
    for (std::size_t field = 0; field < fieldCount(kind); ++field) {
        if (header.hasField(kind, field)) {
            fields.push_back(fieldName(kind, field));
        }
    }
    Json widths = Json::array();
    // Columns count from 1 here, and every width slot is listed whatever the stored column count
    // is.
    for (int column = 1; column <= static_cast<int>(format::header::kWidthSlots); ++column) {
        widths.push_back(header.columnWidth(kind, column));
    }
    // A braced list of pairs that start with a string becomes a JSON object, and ordered_json
    // keeps the keys in the order written.
    return {{"fieldSet", header.fieldSet(kind)},
            {"fields", fields},
            {"columnCount", header.storedColumnCount(kind)},
            {"fieldLayout", layout},
            {"columnWidths", widths},
            {"records", table.store.countRecords()},
            {"changeEntries", table.changes.size()}};
}

Json gatherInfo(const std::string& file) {
    // Seen before loading, which settles the journal.
    const std::filesystem::path path = pathFromUtf8(file);
    const bool pendingJournal = hasPendingJournal(path);
    const LoadResult loaded = loadUsable(path);
    // Read from the file separately, so that the header is reported as stored rather than as
    // loaded. It follows the load, when the journal is already settled.
    const StoredParts stored = readStoredParts(path);
    const DirectoryHeader& header = stored.header;
    // The JSON library expects UTF-8 and throws on invalid bytes when it dumps a string, so header
    // text is converted first.
    const auto text = [](const std::string& cp1251) { return cp1251ToUtf8(cp1251); };
    return {{"file", file},
            {"formatLetter", text(std::string(1, static_cast<char>(header.formatLetter())))},
            {"checkLetter", text(std::string(1, static_cast<char>(header.checkLetter())))},
            {"title", text(header.title())},
            {"caption", text(header.caption())},
            {"description", text(header.description())},
            {"restoreMark", text(header.restoreMark())},
            {"numberLength", header.numberLength()},
            {"storeReserve", header.storeReserve()},
            {"versionStamp", loaded.directory->versionStamp},
            {"changeBlock", changeBlockState(loaded.status, stored.changeRegion)},
            {"pendingJournal", pendingJournal},
            {"residential", tableInfo(header, loaded.directory->residential)},
            {"organisation", tableInfo(header, loaded.directory->organisation)}};
}

// Gives a string without the quotes that dump would add; numbers and booleans come out as in JSON,
// such as 7 or true.
std::string plain(const Json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// Expects an object built by tableInfo: reading a missing key from a const JSON value is
// undefined, not an error that is reported.
void printTable(const char* caption, const Json& table) {
    std::cout << '\n' << caption << " table\n";
    std::string fields;
    for (const Json& name : table["fields"]) {
        fields += (fields.empty() ? "" : ", ") + plain(name);
    }
    std::cout << "  Field set:        " << table["fieldSet"] << " (" << fields << ")\n";
    std::cout << "  Column count:     " << table["columnCount"] << '\n';
    std::cout << "  Field layout (label left, edit left, edit width):\n";
    for (const Json& entry : table["fieldLayout"]) {
        // The values go through plain because setw on a JSON value would set its indentation, not
        // its column width. Alignment persists on the stream, hence the switch from left for the
        // name to right for the numbers.
        std::cout << "    " << std::left << std::setw(14) << plain(entry["field"]) << std::right
                  << std::setw(5) << plain(entry["labelLeft"]) << std::setw(5)
                  << plain(entry["editLeft"]) << std::setw(5) << plain(entry["editWidth"]) << '\n';
    }
    std::cout << "  Column widths:   ";
    for (const Json& width : table["columnWidths"]) {
        std::cout << ' ' << width;
    }
    std::cout << '\n';
    std::cout << "  Records:          " << table["records"] << '\n';
    std::cout << "  Change entries:   " << table["changeEntries"] << '\n';
}

void printInfo(const Json& info) {
    // Label and JSON key, in the order printed. A key must exist in what gatherInfo returns, since
    // `info` is const and a lookup cannot add it.
    const std::pair<const char*, const char*> lines[] = {
        {"File", "file"},
        {"Format letter", "formatLetter"},
        {"Check letter", "checkLetter"},
        {"Title", "title"},
        {"Caption", "caption"},
        {"Description", "description"},
        {"Restore mark", "restoreMark"},
        {"Number length", "numberLength"},
        {"Store reserve", "storeReserve"},
        {"Version stamp", "versionStamp"},
        {"Change block", "changeBlock"},
        {"Pending journal", "pendingJournal"},
    };
    for (const auto& [label, key] : lines) {
        // The colon is joined to the label first because setw pads just the next item: "Pending
        // journal:" has 16 characters and gets 2 blanks.
        std::cout << std::left << std::setw(18) << (std::string(label) + ":") << plain(info[key])
                  << '\n';
    }
    printTable("Residential", info["residential"]);
    printTable("Organisation", info["organisation"]);
}

}  // namespace

void addInfoCommand(CLI::App& app) {
    // Shared with the callback, which runs during parsing, after this function has returned; a
    // local object would be gone by then.
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Show the header, version stamp, record and change counts of a directory file");
    command->add_option("FILE", options->file, "directory file (.qd)")->required();
    command->add_flag("--json", options->json, "print one JSON object");
    command->callback([options] {
        // Gathered in full before anything is printed, so a failure while loading leaves no
        // partial output, in either form.
        const Json info = gatherInfo(options->file);
        if (options->json) {
            std::cout << info.dump(2) << '\n';
        } else {
            printInfo(info);
        }
    });
}

}  // namespace qd::tool
