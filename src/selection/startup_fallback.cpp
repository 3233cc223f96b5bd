/*
 * Rotates the entry indices so that the selected one comes first.
 */
#include "selection/startup_fallback.h"

namespace qd {

std::vector<std::size_t> startupOrder(std::size_t entryCount, std::optional<std::size_t> selected) {
    const std::size_t first = selected.value_or(0) < entryCount ? selected.value_or(0) : 0;
    std::vector<std::size_t> order;
    order.reserve(entryCount);
    for (std::size_t tried = 0; tried < entryCount; ++tried) {
        // Four entries with 2 selected give 2, 3, 0, 1; without entries the loop never runs, so
        // there is no division by zero.
        order.push_back((first + tried) % entryCount);
    }
    return order;
}

}  // namespace qd
