#pragma once

// At start-up a directory that does not load gives way to the next entry of the chooser that
// does; the program ends only when no entry loads, and then reports failure to its caller.

#include <cstddef>
#include <functional>
#include <optional>

namespace qd {

// The exit code of a start that found no directory to show.
inline constexpr int kNothingLoadedExitCode = 1;

struct StartupOpening {
    std::optional<std::size_t> opened;  // the entry whose directory is shown
    int exitCode = 0;                   // kNothingLoadedExitCode when no entry loaded
};

// Tries `load` on the selected entry (the first when none is), then on the entries after it,
// then on those before it, each once, until one loads. `load` shows its own messages.
StartupOpening openFirstLoadable(std::size_t entryCount, std::optional<std::size_t> selected,
                                 const std::function<bool(std::size_t entry)>& load);

}  // namespace qd
