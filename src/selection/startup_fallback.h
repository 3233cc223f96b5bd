#pragma once

// At start-up a directory that does not load gives way to the next entry of the chooser that
// does; the program ends only when no entry loads, and then reports failure to its caller.

#include <cstddef>
#include <optional>
#include <vector>

namespace qd {

// The exit code of a start that found no directory to show.
inline constexpr int kNothingLoadedExitCode = 1;

// The entries in the order they are tried until one loads: the selected entry (the first when
// none is), then the entries after it, then those before it, each once.
std::vector<std::size_t> startupOrder(std::size_t entryCount, std::optional<std::size_t> selected);

}  // namespace qd
