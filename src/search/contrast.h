#pragma once

// The colours of the result grids, the keyboard steps of their contrast level, and the
// readability of a text on its background.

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

// The ratio of relative luminances, lighter over darker (1 to 21), as readability is measured.
double contrastRatio(const Rgb& first, const Rgb& second);

inline constexpr double kReadableContrast = 4.5;

// `preferred` when it reads on `background`; otherwise it is moved towards black or white,
// whichever reads better there, just far enough to read.
Rgb readableOn(const Rgb& preferred, const Rgb& background);

struct GridColours {
    Rgb base;
    Rgb alternate;  // equal to the base when alternate rows are unavailable
    Rgb text;
    friend bool operator==(const GridColours&, const GridColours&) = default;
};

// The grids' colours from a palette's base and text colours. A light base (brighter than its
// text) gets the brightened alternate row above; on a dark one brightening is all but invisible,
// so the alternate row moves `level` percent of the way towards the text instead, no further than
// leaves the text readable. The text reads on both: a palette's text that does not read on its
// base gives way to black or white.
GridColours gridColours(const Rgb& base, const Rgb& text, int level,
                        const DisplayableColour& displayable);

enum class ContrastKey { Reset, Raise, Lower };  // Ctrl + keypad *, +, -

// The level after a contrast shortcut, or nothing when the shortcut does nothing: alternate-row
// colouring is off, or lowering would go below 1.
std::optional<int> contrastAfterKey(ContrastKey key, int level, bool alternateRowsOn);

}  // namespace qd
