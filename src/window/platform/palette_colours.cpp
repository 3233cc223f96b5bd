/*
 * Converts between Qt's colours and the core's, and wraps a few one-colour standard icons in an
 * engine that recolours them. paletteIcon() chooses the icons to wrap; the engine keeps the
 * style's icon as a stencil and fills its shape with the current button text colour whenever a
 * pixmap is requested.
 */
#include "window/platform/palette_colours.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace qd {
namespace {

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

// Tints at every paint with the palette of that moment, so that a theme changed while the
// program runs changes the glyphs too.
class GlyphEngine final : public QIconEngine {
public:
    explicit GlyphEngine(QIcon source) : m_source(std::move(source)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        // The pixmap is made in device pixels: a 16 by 16 rectangle at ratio 2 needs 32 by 32, and
        // setting the ratio draws it at 16 again without blur.
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap tinted = pixmap(rect.size() * ratio, mode, state);
        tinted.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, tinted);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap glyph = m_source.pixmap(size, 1.0, mode, state);
        const QPalette::ColorGroup group =
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        QPainter painter(&glyph);
        // SourceIn keeps the glyph's alpha and replaces its colour, so the fill colours the shape
        // and its soft edges but not the transparent surroundings.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(glyph.rect(),
                         QGuiApplication::palette().color(group, QPalette::ButtonText));
        return glyph;
    }

    QIconEngine* clone() const override { return new GlyphEngine(m_source); }

private:
    QIcon m_source;
};

}  // namespace

// Alpha is dropped; toQColor() gives an opaque colour back.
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
    QIcon source = widget.style()->standardIcon(icon, nullptr, &widget);
    if (!isGlyph(icon)) {
        return source;
    }
    return QIcon(new GlyphEngine(std::move(source)));
}

}  // namespace qd
