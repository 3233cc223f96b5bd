// qdtool create: a new, empty directory file.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/field_names.h"
#include "qdtool/input_text.h"
#include "store/directory_creation.h"
#include "store/format.h"
#include "store/path_text.h"

namespace qd::tool {

namespace {

// One less than the header slot, and taken from the format's own constants so that the help text
// and the cut warning both follow the slot size. Windows-1251 takes one byte per character, so a
// limit in bytes is also one in characters.
constexpr std::size_t kCaptionLimit = format::header::kCaptionSlot - 1;
constexpr std::size_t kDescriptionLimit = format::header::kDescriptionSlot - 1;
// Both ends are allowed. The same two constants check the value and build the "4..7" shown in the
// help.
constexpr int kMinDigits = 4;
constexpr int kMaxDigits = 7;

// One object serves the parser, which fills it, and the callback, which reads it. The option
// pointers belong to the subcommand, and their count() says something only after parsing.
struct CreateOptions {
    std::string file;
    std::string caption;
    // Zero is no valid length; paramsFrom() reads this only when --digits was given.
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

// The window lists only "*.qd" files, so a name without the extension gets it.
std::filesystem::path directoryFileName(const std::string& name) {
    std::filesystem::path file = pathFromUtf8(name);
    // The comparison is exact, and the extension is appended, not exchanged: "town.2024" becomes
    // "town.2024.qd", where replace_extension() would have lost the "2024".
    if (file.extension() != format::kFileExtension) {
        file += format::kFileExtension;
    }
    return file;
}

// Windows-1251 text of a header string; says so when the header will cut it.
std::string headerText(const std::string& utf8, std::string_view what, std::size_t limit) {
    std::string text = cp1251Argument(utf8, what);
    // The size is taken after the conversion, since a Cyrillic letter is two bytes in UTF-8 but
    // one here. Measured on the UTF-8 text, a Russian caption would seem too long at half the
    // limit.
    if (text.size() > limit) {
        reportMessage("the " + std::string(what) + " has " + std::to_string(text.size()) +
                      " characters; it is cut to the first " + std::to_string(limit));
    }
    // The text goes back whole: this function only warns and does not shorten it.
    return text;
}

// Turns the parsed options into creation parameters. A member whose option was not given is left
// as NewDirectoryParams sets it, so those defaults are not repeated here.
NewDirectoryParams paramsFrom(const CreateOptions& options, const std::filesystem::path& file) {
    NewDirectoryParams params;
    // The name already has its extension, so stem() takes off just that: "town.2024.qd" gives
    // "town.2024". A caption given as an empty string counts as given and does not fall back to
    // the file name.
    const std::string caption =
        options.captionOption->count() > 0 ? options.caption : utf8FromPath(file.stem());
    params.caption = headerText(caption, "caption", kCaptionLimit);
    if (options.digitsOption->count() > 0) {
        params.digitsText = std::to_string(options.digits);
    }
    // Needs no count(): a description left out and one given empty come to the same text.
    params.description = headerText(options.description, "description", kDescriptionLimit);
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

// The names and texts are converted before the disk is looked at, so a mistake in them is reported
// first and nothing has been written by then.
void create(const CreateOptions& options) {
    const std::filesystem::path file = directoryFileName(options.file);
    const NewDirectoryParams params = paramsFrom(options, file);
    if (std::filesystem::exists(file) && !options.force) {
        throw CommandError(utf8FromPath(file) + " already exists (use --force to replace it)");
    }
    // Throws on a failed status, so the "Created" line below appears only for a file that was
    // really made.
    require(createDirectoryFile(file, params));
    std::cout << "Created " << utf8FromPath(file) << '\n';
}

}  // namespace

// The callback runs during parsing, after this function has returned. The options are therefore
// shared: the parser writes through references into the object, and the callback's copy of the
// pointer keeps it alive.
void addCreateCommand(CLI::App& app) {
    auto options = std::make_shared<CreateOptions>();
    CLI::App* command = app.add_subcommand("create", "Create a new, empty directory file");
    command
        ->add_option("FILE", options->file, "directory file to create; .qd is added when missing")
        ->required();
    options->captionOption =
        command->add_option("--caption", options->caption,
                            "window caption, at most " + std::to_string(kCaptionLimit) +
                                " characters (default: the file name)");
    options->digitsOption =
        addNumberOption(*command, "--digits", options->digits, kMinDigits, kMaxDigits,
                        std::to_string(kMinDigits) + ".." + std::to_string(kMaxDigits),
                        "digits in a number (default 6)");
    command->add_option("--description", options->description,
                        "free text about the directory, at most " +
                            std::to_string(kDescriptionLimit) + " characters");
    // The delimiter splits one argument into names, so "street,house" arrives as two entries.
    // Without it fieldSetFromNames() would get the whole list as a single name.
    options->residentialOption =
        command
            ->add_option("--residential-fields", options->residentialFields,
                         "comma-separated: number,subscriber,street,house,building,\n"
                         "flat,district (number and subscriber are always present;\n"
                         "default: all)")
            ->delimiter(',')
            ->type_name("LIST");
    options->organisationOption =
        command
            ->add_option("--organisation-fields", options->organisationFields,
                         "comma-separated: number,organisation,department,street,house,\n"
                         "building,office,district (number and organisation are always\n"
                         "present; default: all)")
            ->delimiter(',')
            ->type_name("LIST");
    command->add_flag("--force", options->force, "replace an existing file");
    command->callback([options] { create(*options); });
}

}  // namespace qd::tool
