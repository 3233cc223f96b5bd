#pragma once

// Each command adds itself to the application as a subcommand whose callback does the work.

namespace CLI {
class App;
}

namespace qd::tool {

void addInfoCommand(CLI::App& app);
void addCheckCommand(CLI::App& app);
void addDumpCommand(CLI::App& app);
void addSearchCommand(CLI::App& app);
void addCreateCommand(CLI::App& app);
void addImportCommand(CLI::App& app);
void addExportCommand(CLI::App& app);
void addOptimiseCommand(CLI::App& app);
void addRestoreCommand(CLI::App& app);
void addDemoCommand(CLI::App& app);

}  // namespace qd::tool
