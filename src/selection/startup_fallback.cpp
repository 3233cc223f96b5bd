/*
 * Tries the entries in a ring that starts at the selected one and stops at the first that loads.
 */
#include "selection/startup_fallback.h"

namespace qd {

StartupOpening openFirstLoadable(std::size_t entryCount, std::optional<std::size_t> selected,
                                 const std::function<bool(std::size_t entry)>& load) {
    const std::size_t first = selected.value_or(0) < entryCount ? selected.value_or(0) : 0;
    for (std::size_t tried = 0; tried < entryCount; ++tried) {
        // With 4 entries and first = 2 the order is 2, 3, 0, 1; with none the loop body, and so
        // the modulo by zero, is never reached.
        const std::size_t entry = (first + tried) % entryCount;
        if (load(entry)) {
            return {entry, 0};
        }
    }
    return {std::nullopt, kNothingLoadedExitCode};
}

}  // namespace qd
