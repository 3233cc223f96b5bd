/*
 * Makes the fonts for fixed pixel geometry, works out a scale from a font's metrics and applies it
 * to lengths, sizes, points and rectangles. The overloads for compound types all come down to the
 * rounding of the integer one. Nothing is kept between calls but the font substitutions, which are
 * registered once.
 */
#include "window/platform/window_look.h"

#include <QFontMetricsF>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "selection/window_geometry.h"
#include "window/platform/grid_column_widths.h"

namespace qd {
namespace {

// The splash's captions are placed for the narrow face of Windows; elsewhere a face of about its
// width keeps them inside their boxes.
QFont sansSerif(bool bold) {
    // A static initialiser runs once per process, so the substitutes are registered before the
    // first font of this family is built here and are not added again on later calls.
    static const bool substituted = [] {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
             QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")});
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(bold);
    return font;
}

}  // namespace

QFont designFontPixels(int pixelSize, bool bold) {
    QFont font = sansSerif(bold);
    font.setPixelSize(pixelSize);
    return font;
}

double formScale(const QFont& font) {
    const QFontMetricsF metrics(font);
    // The qualified call goes to the overload taking two measures, not back to this function.
    return qd::formScale(gridFontMeasures(font).averageCharWidth, metrics.height());
}

int scaled(int pixels, double scale) {
    // Rounds to the nearest pixel, halves away from zero: 5 at 1.5 gives 8, and -5 gives -8.
    return static_cast<int>(std::lround(pixels * scale));
}

QSize scaled(QSize size, double scale) {
    return {scaled(size.width(), scale), scaled(size.height(), scale)};
}

QPoint scaled(QPoint point, double scale) {
    return {scaled(point.x(), scale), scaled(point.y(), scale)};
}

QRect scaled(const QRect& rect, double scale) {
    // Corner and size are rounded separately, so equal sizes stay equal wherever they stand, but
    // edges that met may shift by a pixel: x 3 and width 3 at 1.5 become 5 and 5, ending at 10,
    // while an x of 6 becomes 9.
    return {scaled(rect.topLeft(), scale), scaled(rect.size(), scale)};
}

QFont boldened(QFont font) {
    font.setBold(true);
    return font;
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    // The frame includes the title bar and borders, and move() places the frame's corner too, so
    // the window is centred with its decoration.
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace qd
