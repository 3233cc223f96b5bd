#pragma once

// The palette's colours as the core's colour decisions see them, and glyph icons drawn in the
// palette's text colour so that they show on a dark theme as on a light one.

#include <QColor>
#include <QIcon>
#include <QStyle>

#include "search/contrast.h"

class QWidget;

namespace qd {

Rgb toRgb(const QColor& colour);
QColor toQColor(const Rgb& colour);

// `preferred`, or the nearest colour to it that reads on `background`.
QColor readableColour(const QColor& preferred, const QColor& background);

// The style's standard icon for `widget`; the one-colour glyphs among them (arrows, the cross),
// which vanish on a dark theme, are drawn in the palette's button text colour of the moment.
QIcon paletteIcon(const QWidget& widget, QStyle::StandardPixmap icon);

}  // namespace qd
