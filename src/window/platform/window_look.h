#pragma once

// Look and placement shared by the program's windows.

#include <QFont>

class QWidget;

namespace qd {

// The windows' type face at a size in points, or in pixels where a text must fit a fixed box.
// Systems without it fall back to their own sans-serif face.
QFont designFont(int pointSize, bool bold = false);
QFont designFontPixels(int pixelSize, bool bold = false);

// Moves a top-level window so that it stands in the middle of its screen.
void centreOnScreen(QWidget* window);

}  // namespace qd
