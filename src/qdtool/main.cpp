// qdtool: the directory files of the telephone directory from the command line.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"
#include "qdtool/standard_streams.h"
#ifdef QD_SERVER
#include "qdtool/server/server_commands.h"
#endif
#include "store/temporary_cleanup.h"

namespace {

// The filter accepts every command because get_subcommands() without a filter returns just the
// parsed ones, and this runs before parsing, when there are none.
std::string commandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
        names += names.empty() ? "" : ", ";
        names += command->get_name();
    }
    return names;
}

// The first argument names the command unless it is an option such as --help.
void requireKnownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2) {
        throw qd::tool::UsageError("no command given: use one of " + commandNames(app));
    }
    const std::string_view first = argv[1];
    // Options are left to CLI11, which handles --help and --version during parsing and reports
    // unknown ones itself.
    if (first.starts_with('-')) {
        return;
    }
    const auto named = app.get_subcommands(
        [first](const CLI::App* command) { return command->get_name() == first; });
    if (named.empty()) {
        throw qd::tool::UsageError("unknown command '" + std::string(first) + "': use one of " +
                                   commandNames(app));
    }
}

// A file name that starts with '-' reads as an option: the hint says how to give it. Options hold
// neither '.' nor '/', so an argument with one of them and no value after '=' was meant as a file.
std::string fileNameHint(int argc, char** argv) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.size() > 1 && argument.starts_with('-') &&
            argument.find_first_of("./") != std::string_view::npos &&
            argument.find('=') == std::string_view::npos) {
            return "\na file name that starts with '-' is given after -- or as ./" +
                   std::string(argument);
        }
        if (argument == "--") {
            break;
        }
    }
    return {};
}

}  // namespace

int main(int systemArgc, char** systemArgv) {
    qd::tool::prepareStandardStreams();
    qd::tool::ProgramArguments arguments(systemArgc, systemArgv);
    const int argc = arguments.count();
    char** argv = arguments.values();
    qd::installTemporaryFileCleanup();
    CLI::App app{"qdtool: inspect, search, edit and create telephone directory files (.qd)"};
    app.require_subcommand(1);
    // Before the commands are added: they take the help flag from here.
    app.set_help_flag("-h,--help", "print this help and exit");
    app.set_version_flag("--version", std::string("qdtool ") + QD_VERSION,
                         "print the version and exit");
    qd::tool::addInfoCommand(app);
    qd::tool::addCheckCommand(app);
    qd::tool::addDumpCommand(app);
    qd::tool::addSearchCommand(app);
    qd::tool::addCreateCommand(app);
    qd::tool::addImportCommand(app);
    qd::tool::addExportCommand(app);
    qd::tool::addOptimiseCommand(app);
    qd::tool::addRestoreCommand(app);
    qd::tool::addDemoCommand(app);
#ifdef QD_SERVER
    qd::tool::addPublishCommand(app);
#endif
    try {
        requireKnownCommand(app, argc, argv);
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            errno = 0;
            app.exit(e);  // --help, --version
            return qd::tool::flushOutput(errno) ? 0 : 1;
        }
        qd::tool::reportMessage(e.what() + fileNameHint(argc, argv));
        return qd::tool::kUsageExitCode;
    } catch (const qd::tool::CommandError& e) {
        qd::tool::reportMessage(e.what());
        return e.exitCode();
    } catch (const std::bad_alloc&) {
        // Every file is still as it was: new content replaces a file only when complete.
        qd::tool::reportMessage("out of memory");
        return 1;
    } catch (const std::exception& e) {
        qd::tool::reportMessage(e.what());
        return 1;
    }
    return qd::tool::flushOutput() ? 0 : 1;
}
