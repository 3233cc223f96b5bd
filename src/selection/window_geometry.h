#pragma once

// Sizes of the windows in the desktop's face: the form's controls were placed in pixels of the
// 8-point face the program was first laid out in, and grow with a larger face.

namespace qd {

// The line height, in pixels, of that face (its average character width is the stored column
// widths' kStoredAverageCharWidth).
inline constexpr double kDesignLineHeight = 13.0;

// How much the design's pixels grow in a face of these measures: as much as the wider of its
// width and height asks for, and never less than the design itself, so that a small face keeps
// every control its full size.
double formScale(double averageCharWidth, double lineHeight);

}  // namespace qd
