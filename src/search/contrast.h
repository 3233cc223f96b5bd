#pragma once

// The alternate-row colour of the result grids and the keyboard steps of its contrast level.

#include <functional>
#include <optional>

namespace qd {

struct Rgb {
    int red = 0;  // each channel 0..255
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour the display really shows for a wanted one (the identity on a 24-bit display).
using DisplayableColour = std::function<Rgb(const Rgb&)>;

inline constexpr int kDefaultContrastLevel = 3;

// The base colour brightened by `level` percent, then by a further 2% as long as the display
// would still show the base colour and some channel can still change. Equal to the base colour
// when no distinct colour can be shown (a white or black base): alternate rows are unavailable.
Rgb alternateRowColour(const Rgb& base, int level, const DisplayableColour& displayable);

enum class ContrastKey { Reset, Raise, Lower };  // Ctrl + keypad *, +, -

// The level after a contrast shortcut, or nothing when the shortcut does nothing: alternate-row
// colouring is off, or lowering would go below 1.
std::optional<int> contrastAfterKey(ContrastKey key, int level, bool alternateRowsOn);

}  // namespace qd
