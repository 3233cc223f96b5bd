/*
 * Computes window sizes and places from plain numbers, with no state and no calls to a window
 * system. Sizes are settled before positions, since how far a window may move depends on its final
 * length. Where a minimum and the screen conflict, the screen wins.
 */
#include "selection/window_geometry.h"

#include <algorithm>

#include "store/column_width_scaling.h"

namespace qd {
namespace {

// A length that fits `room`, at least `least` where the room allows.
int fitted(int wanted, int least, int room) {
    // The room is applied last: wanted 300, least 400 and room 350 give 350.
    return std::min(std::max(wanted, least), room);
}

// A start that keeps [start, start + length) inside [low, low + room) where it can.
int inside(int start, int length, int low, int room) {
    // The inner max keeps the upper bound from falling below `low`, which std::clamp requires; a
    // length greater than the room then starts at `low`. Start 900, length 300 in a room of 1000
    // from 0 gives 700.
    return std::clamp(start, low, std::max(low, low + room - length));
}

long long overlap(const Box& a, const Box& b) {
    const int width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const int height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    // Both signs are tested because two negative gaps would multiply to a positive area; boxes
    // that only touch give 0.
    return width > 0 && height > 0 ? static_cast<long long>(width) * height : 0;
}

}  // namespace

double formScale(double averageCharWidth, double lineHeight) {
    // A line height of 19.5 asks for 1.5, which holds unless the width asks for more.
    return std::max(
        {1.0, averageCharWidth / kStoredAverageCharWidth, lineHeight / kDesignLineHeight});
}

Extent minimumSize(const MinimumParts& parts, const Box& available) {
    return {std::min(std::max(parts.bottomRow, parts.searchRow), available.width),
            std::min(parts.belowGrid + parts.gridAndPanel, available.height)};
}

Extent firstStartSize(Extent design, Extent minimum, int columnsWidth, const Box& available) {
    return {fitted(std::max(design.width, columnsWidth), minimum.width, available.width),
            fitted(design.height, minimum.height, available.height)};
}

std::optional<Box> restoredPlace(const Box& saved, Extent minimum, std::span<const Box> screens) {
    const auto most = std::max_element(
        screens.begin(), screens.end(),
        [&saved](const Box& a, const Box& b) { return overlap(saved, a) < overlap(saved, b); });
    // max_element returns the end for an empty list, so that test must come before the
    // dereference.
    if (most == screens.end() || overlap(saved, *most) == 0) {
        return std::nullopt;
    }
    const Box& screen = *most;
    const int width = fitted(saved.width, minimum.width, screen.width);
    const int height = fitted(saved.height, minimum.height, screen.height);
    return Box{inside(saved.x, width, screen.x, screen.width),
               inside(saved.y, height, screen.y, screen.height), width, height};
}

Box placeBeside(const Box& main, Extent size, const Box& available) {
    const int width = std::min(size.width, available.width);
    const int height = std::min(size.height, available.height);
    const int right = available.x + available.width;
    // The right edge is the fallback. In an area from 0 to 1000, a 300 wide window goes to 600
    // beside a main window at 100 to 600, and to 100 beside one at 400 to 900.
    int x = right - width;
    if (main.x + main.width + width <= right) {
        x = main.x + main.width;
    } else if (main.x - width >= available.x) {
        x = main.x - width;
    }
    // The main window may itself reach outside the area, so the chosen x is still clamped, and a
    // low main window has its neighbour moved up.
    return {inside(x, width, available.x, available.width),
            inside(main.y, height, available.y, available.height), width, height};
}

}  // namespace qd
