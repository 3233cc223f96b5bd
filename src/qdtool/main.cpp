// qdtool: the directory files of the telephone directory from the command line.

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>

#include "qdtool/command_support.h"
#include "qdtool/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"qdtool: inspect, search, edit and create telephone directory files (.qd)"};
    app.require_subcommand(1);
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    } catch (const qd::tool::CommandError& e) {
        std::cerr << "qdtool: " << e.what() << '\n';
        return e.exitCode();
    } catch (const std::exception& e) {
        std::cerr << "qdtool: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
