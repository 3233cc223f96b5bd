#include "qdtool/command_support.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

namespace qd::tool {

namespace fs = std::filesystem;

void require(const Status& status) {
    if (!status) {
        throw CommandError(terminalText(status.message()));
    }
}

std::string terminalText(std::string_view message) {
    std::string text;
    text.reserve(message.size());
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
            continue;
        }
        text += message[i];
    }
    return text;
}

LoadResult loadUsable(const fs::path& file) {
    LoadResult result = loadDirectory(file);
    if (result.status == LoadStatus::MissingFile) {
        throw CommandError("no such directory file: " + file.string());
    }
    if (!result.usable()) {
        throw CommandError(result.message.empty() ? "cannot load " + file.string()
                                                  : terminalText(result.message));
    }
    return result;
}

std::unique_ptr<Directory> loadForCommand(const fs::path& file, LoadPolicy policy) {
    LoadResult result = loadUsable(file);
    if (result.status != LoadStatus::Ok) {
        if (policy == LoadPolicy::RequireClean) {
            throw CommandError(terminalText(result.message) +
                               "\nrefused: the file does not load cleanly");
        }
        std::cerr << "qdtool: " << terminalText(result.message) << '\n';
    }
    return std::move(result.directory);
}

void addTableOption(CLI::App& command, TableKind& table) {
    static const std::map<std::string, TableKind> kNames{{"residential", TableKind::Residential},
                                                         {"organisation", TableKind::Organisation}};
    command.add_option("--table", table, "residential or organisation")
        ->required()
        ->transform(CLI::CheckedTransformer(kNames));
}

std::string_view tableName(TableKind table) {
    return table == TableKind::Residential ? "residential" : "organisation";
}

std::string readInput(const std::string& source) {
    if (source == "-") {
        return {std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        throw CommandError("cannot read " + source);
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        throw CommandError("cannot read " + source);
    }
    return std::move(content).str();
}

void forEachRecord(const RecordStore& store,
                   const std::function<void(const RecordStore::Record&)>& visit) {
    for (std::size_t position = 1; position <= store.length();
         position = store.nextPosition(position)) {
        const auto record = store.recordAt(position);
        if (!record) {
            throw CommandError("the record store is damaged at position " +
                               std::to_string(position));
        }
        visit(*record);
    }
}

}  // namespace qd::tool
