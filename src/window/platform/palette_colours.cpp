#include "window/platform/palette_colours.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace qd {
namespace {

constexpr int kGlyphSizes[] = {16, 24, 32, 48};

bool isGlyph(QStyle::StandardPixmap icon) {
    switch (icon) {
        case QStyle::SP_TitleBarUnshadeButton:
        case QStyle::SP_DialogCloseButton:
        case QStyle::SP_ToolBarHorizontalExtensionButton:
            return true;
        default:
            return false;
    }
}

}  // namespace

Rgb toRgb(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

QColor toQColor(const Rgb& colour) {
    return {colour.red, colour.green, colour.blue};
}

QColor readableColour(const QColor& preferred, const QColor& background) {
    return toQColor(readableOn(toRgb(preferred), toRgb(background)));
}

QIcon paletteIcon(const QWidget& widget, QStyle::StandardPixmap icon) {
    const QIcon source = widget.style()->standardIcon(icon, nullptr, &widget);
    if (!isGlyph(icon)) {
        return source;
    }
    const QColor ink = widget.palette().color(QPalette::ButtonText);
    QIcon tinted;
    for (const int size : kGlyphSizes) {
        QPixmap pixmap = source.pixmap(QSize(size, size));
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), ink);
        painter.end();
        tinted.addPixmap(pixmap);
    }
    return tinted;
}

}  // namespace qd
