#include "window/platform/window_look.h"

#include <QScreen>
#include <QWidget>

namespace qd {
namespace {

// The controls are placed for the narrow face of Windows; elsewhere a face of about its width
// keeps the captions inside their places.
QFont sansSerif(bool bold) {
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

QFont designFont(int pointSize, bool bold) {
    QFont font = sansSerif(bold);
    font.setPointSize(pointSize);
    return font;
}

QFont designFontPixels(int pixelSize, bool bold) {
    QFont font = sansSerif(bold);
    font.setPixelSize(pixelSize);
    return font;
}

void centreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

}  // namespace qd
