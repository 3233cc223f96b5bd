// qdtool create: a new, empty directory file.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "store/directory_creation.h"
#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/field_names.h"
#include "store/cp1251.h"

namespace qd::tool {

namespace {

struct CreateOptions {
    std::string file;
    std::string caption;
    int digits = 0;
    std::string description;
    std::vector<std::string> residentialFields;
    std::vector<std::string> organisationFields;
    bool force = false;
    // Set by the parser, to tell an option left out from one given empty.
    const CLI::Option* captionOption = nullptr;
    const CLI::Option* digitsOption = nullptr;
    const CLI::Option* residentialOption = nullptr;
    const CLI::Option* organisationOption = nullptr;
};

NewDirectoryParams paramsFrom(const CreateOptions& options) {
    NewDirectoryParams params;
    const std::string caption = options.captionOption->count() > 0
                                    ? options.caption
                                    : std::filesystem::path(options.file).stem().string();
    params.caption = utf8ToCp1251(caption);
    if (options.digitsOption->count() > 0) {
        params.digitsText = std::to_string(options.digits);
    }
    params.description = utf8ToCp1251(options.description);
    if (options.residentialOption->count() > 0) {
        params.residentialFields =
            fieldSetFromNames(TableKind::Residential, options.residentialFields);
    }
    if (options.organisationOption->count() > 0) {
        params.organisationFields =
            fieldSetFromNames(TableKind::Organisation, options.organisationFields);
    }
    return params;
}

void create(const CreateOptions& options) {
    const NewDirectoryParams params = paramsFrom(options);
    if (std::filesystem::exists(options.file) && !options.force) {
        throw CommandError(options.file + " already exists (use --force to replace it)");
    }
    require(createDirectoryFile(options.file, params));
    std::cout << "Created " << options.file << '\n';
}

}  // namespace

void addCreateCommand(CLI::App& app) {
    auto options = std::make_shared<CreateOptions>();
    CLI::App* command = app.add_subcommand("create", "Create a new, empty directory file");
    command->add_option("FILE", options->file, "directory file to create (.qd)")->required();
    options->captionOption =
        command->add_option("--caption", options->caption,
                            "window caption, at most 50 characters (default: the file name)");
    options->digitsOption =
        command->add_option("--digits", options->digits, "digits in a number (default 6)")
            ->check(CLI::Range(4, 7));
    command->add_option("--description", options->description,
                        "free text about the directory, at most 250 characters");
    options->residentialOption =
        command
            ->add_option("--residential-fields", options->residentialFields,
                         "comma-separated: number,subscriber,street,house,building,flat,district "
                         "(number and subscriber are always present; default: all)")
            ->delimiter(',');
    options->organisationOption =
        command
            ->add_option(
                "--organisation-fields", options->organisationFields,
                "comma-separated: number,organisation,department,street,house,building,"
                "office,district (number and organisation are always present; default: all)")
            ->delimiter(',');
    command->add_flag("--force", options->force, "replace an existing file");
    command->callback([options] { create(*options); });
}

}  // namespace qd::tool
