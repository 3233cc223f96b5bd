#pragma once

// Look and placement shared by the program's windows.

#include <QFont>
#include <QRect>

class QWidget;

namespace qd {

// The windows' type face at a size in pixels, where a text must fit a fixed box.
// Systems without it fall back to their own sans-serif face.
QFont designFontPixels(int pixelSize, bool bold = false);

// How much the design's pixel geometry grows in `font`, the desktop's face as a window uses it.
double formScale(const QFont& font);

// Design geometry in pixels at a form scale.
int scaled(int pixels, double scale);
QSize scaled(QSize size, double scale);
QRect scaled(const QRect& rect, double scale);
QPoint scaled(QPoint point, double scale);

// The same font, bold.
QFont boldened(QFont font);

// Moves a top-level window so that it stands in the middle of its screen.
void centreOnScreen(QWidget* window);

}  // namespace qd
