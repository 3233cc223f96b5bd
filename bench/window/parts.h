#pragma once

// The parts of the window benchmark. Each prints what it measured as it goes and adds its
// figures to the summary table.

#include <filesystem>

#include "window/figure_table.h"

namespace qd::bench {

class WindowSession;

struct Towns {
    std::filesystem::path large;  // 1 000 000 residential records
    std::filesystem::path small;  // 100 000
    std::filesystem::path huge;   // about 4 000 000; empty when not asked for
};

// Keystroke to painted results for each typing scenario, on the large town.
void benchKeystrokes(WindowSession& session, int repetitions, FigureTable& table);

// Yields during a walk of the whole store and a key press that restarts the fill.
void benchWalk(WindowSession& session, const char* town, int repetitions, FigureTable& table);

// A keystroke in a cell of the first residential record, and a paste of 100 000 lines against
// `qdtool import` of the same lines into a copy of `town`. Changes the session's directory.
void benchEditing(WindowSession& session, const std::filesystem::path& town, int repetitions,
                  FigureTable& table);

// A save of 10 000 pasted records into a copy of `town`: how long it takes and how long the event
// loop goes without a turn meanwhile.
void benchSaving(const std::filesystem::path& town, FigureTable& table);

// Start-up to the first painted results and directory switches, against the core's load.
void benchStartAndSwitch(const Towns& towns, int repetitions, FigureTable& table);

// An optimisation of a copy of `town` with 1 100 changes: how long the event loop goes without a
// turn while it runs, and how long it takes.
void benchOptimising(const std::filesystem::path& town, FigureTable& table);

// A press on a caption cell sorting the 1000 listed rows.
void benchSorting(WindowSession& session, int repetitions, FigureTable& table);

}  // namespace qd::bench
