// qdtool demo: writes the demo directory Демоград.qd into a folder.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/demo_town.h"
#include "store/optimiser.h"
#include "store/replacement_file.h"

namespace qd::tool {

namespace {

struct DemoOptions {
    std::string folder;
    demo::TownSize size;
};

void writeDemo(const DemoOptions& options) {
    const demo::TownSize& size = options.size;
    if (size.residential + size.organisations > demo::maxRecords(size.digits)) {
        throw CommandError("at most " + std::to_string(demo::maxRecords(size.digits)) +
                           " records fit numbers of " + std::to_string(size.digits) + " digits");
    }
    const std::filesystem::path folder(options.folder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw CommandError("cannot create " + options.folder + ": " + error.message());
    }
    const std::filesystem::path file = folder / std::string(demo::kTownFileName);
    const demo::Town town = demo::buildTown(size);
    ReplacementFile output;
    require(output.create(file));
    require(writeBaseFile(output.file(), town.header, town.residential, town.organisation,
                          town.versionStamp));
    require(output.commit());
    std::cout << "Wrote " << file.string() << ": " << size.residential << " residential and "
              << size.organisations << " organisation records\n";
}

}  // namespace

void addDemoCommand(CLI::App& app) {
    auto options = std::make_shared<DemoOptions>();
    CLI::App* command = app.add_subcommand(
        "demo", "Write the demo directory Демоград.qd of a fictional town into a folder");
    command->add_option("DIR", options->folder, "folder to write into (created when missing)")
        ->required();
    command->add_option("--residential", options->size.residential,
                        "residential records (default 100000)");
    command->add_option("--organisations", options->size.organisations,
                        "organisation records (default 10000)");
    command->add_option("--seed", options->size.seed,
                        "the same seed gives the same town (default 1)");
    command->add_option("--digits", options->size.digits, "digits in a number (default 7)")
        ->check(CLI::Range(4, 7));
    command->callback([options] { writeDemo(*options); });
}

}  // namespace qd::tool
