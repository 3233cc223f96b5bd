#pragma once

// Sizes and places of the windows: the form's controls were placed in pixels of the 8-point face
// the program was first laid out in and grow with a larger face; a window opens where it was
// left, or at first start as large as its tables ask, and always inside a screen.

#include <optional>
#include <span>

namespace qd {

// The line height, in pixels, of that face (its average character width is the stored column
// widths' kStoredAverageCharWidth).
inline constexpr double kDesignLineHeight = 13.0;

// How much the design's pixels grow in a face of these measures: as much as the wider of its
// width and height asks for, and never less than the design itself, so that a small face keeps
// every control its full size.
double formScale(double averageCharWidth, double lineHeight);

struct Extent {
    int width = 0;
    int height = 0;
    friend bool operator==(const Extent&, const Extent&) = default;
};

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

// What the main window must show whatever its size, in pixels.
struct MinimumParts {
    int bottomRow = 0;     // side by side under the grid: both tabs and the tool panel
    int searchRow = 0;     // the search caption, the narrowest useful search line, the mode button
    int belowGrid = 0;     // from the search strip's top to the window's bottom
    int gridAndPanel = 0;  // the caption row, two listed rows, the scroll bar, the detail panel
};

// What the parts need, yet no more than the screen's `available` area: on a screen too small
// for them the window still fits, and its tab row scrolls beside the tool panel.
Extent minimumSize(const MinimumParts& parts, const Box& available);

// The size at first start: the design size, widened so that the wider table shows every column
// at its own width (`columnsWidth`, with the grid's frame and scroll bar), never below `minimum`,
// and within the screen's `available` area.
Extent firstStartSize(Extent design, Extent minimum, int columnsWidth, const Box& available);

// The place of the last run on the screen that holds most of it, shrunk and moved to lie inside
// that screen's available area; nothing when it lies on none of the `screens` there are now.
std::optional<Box> restoredPlace(const Box& saved, Extent minimum, std::span<const Box> screens);

// A window of `size` beside `main`: right of it where the screen has room, else left of it,
// else at the screen's right edge; level with its top, and inside the `available` area.
Box placeBeside(const Box& main, Extent size, const Box& available);

}  // namespace qd
