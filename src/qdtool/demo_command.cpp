// qdtool demo: writes the demo directory Демоград.qd into a folder.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/demo_town.h"
#include "store/optimiser.h"
#include "store/path_text.h"
#include "store/replacement_file.h"

namespace qd::tool {

namespace {

// The lengths --digits accepts, both included. The upper one also bounds the two record counts in
// addDemoCommand().
constexpr int kMinDigits = 4;
constexpr int kMaxDigits = 7;

// The default counts, digits and seed come from TownSize. The help texts below repeat them as
// plain text, so a change there must be made here too.
struct DemoOptions {
    std::string folder;
    demo::TownSize size;
    bool force = false;
};

// Every refusal comes before the first change on disk: a town that does not fit or a file that
// exists leaves no new folder behind.
void writeDemo(const DemoOptions& options) {
    const demo::TownSize& size = options.size;
    // The two counts share one set of numbers, so their sum is checked. With --digits 4 alone the
    // default 100000 + 10000 records are refused, as four digits give no more than 10000 numbers.
    if (size.residential + size.organisations > demo::maxRecords(size.digits)) {
        throw UsageError("at most " + std::to_string(demo::maxRecords(size.digits)) +
                         " records fit numbers of " + std::to_string(size.digits) + " digits");
    }
    const std::filesystem::path folder = pathFromUtf8(options.folder);
    const std::filesystem::path file = folder / pathFromUtf8(demo::kTownFileName);
    if (std::filesystem::exists(file) && !options.force) {
        throw CommandError(utf8FromPath(file) + " already exists (use --force to replace it)");
    }
    std::error_code error;
    // A folder that is already there is no error. The error_code form keeps a failure from
    // throwing filesystem_error, so it ends the command with a message like the others.
    std::filesystem::create_directories(folder, error);
    if (error) {
        throw CommandError("cannot create " + options.folder + ": " + error.message());
    }
    const demo::Town town = demo::buildTown(size);
    // The three steps must keep this order, and each require() throws on failure, so commit() is
    // not reached after a write that failed.
    ReplacementFile output;
    require(output.create(file));
    require(writeBaseFile(output.file(), town.header, town.residential, town.organisation,
                          town.versionStamp));
    require(output.commit());
    std::cout << "Wrote " << utf8FromPath(file) << ": " << size.residential << " residential and "
              << size.organisations << " organisation records\n";
}

}  // namespace

void addDemoCommand(CLI::App& app) {
    auto options = std::make_shared<DemoOptions>();
    CLI::App* command = app.add_subcommand(
        "demo", "Write the demo directory Демоград.qd of a fictional town into a folder");
    command->add_option("DIR", options->folder, "folder to write into (created when missing)")
        ->required();
    // The limit for the longest numbers, because --digits may follow the counts on the command
    // line and is not known while they are parsed. writeDemo() checks the sum against the length
    // really chosen.
    const std::size_t most = demo::maxRecords(kMaxDigits);
    // The typed zero is needed: the template deduces one Number type from target, minimum and
    // maximum, and a plain 0 would make it int for one of them.
    addNumberOption(*command, "--residential", options->size.residential, std::size_t{0}, most, "N",
                    "residential records (default 100000)");
    addNumberOption(*command, "--organisations", options->size.organisations, std::size_t{0}, most,
                    "M", "organisation records (default 10000)");
    addNumberOption(*command, "--seed", options->size.seed, std::uint64_t{0},
                    std::numeric_limits<std::uint64_t>::max(), "S",
                    "the same seed gives the same town (default 1)");
    addNumberOption(*command, "--digits", options->size.digits, kMinDigits, kMaxDigits,
                    std::to_string(kMinDigits) + ".." + std::to_string(kMaxDigits),
                    "digits in a number (default 7)");
    command->add_flag("--force", options->force, "replace an existing Демоград.qd");
    command->callback([options] { writeDemo(*options); });
}

}  // namespace qd::tool
