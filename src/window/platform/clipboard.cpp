#include "window/platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

#include "window/platform/text_conversion.h"

namespace qd {

Clipboard::TextTaken SystemClipboard::takeText() const {
    return [unicode = QGuiApplication::clipboard()->text()]() mutable {
        // Qt hands line ends over as LF alone (on Windows it drops the CR of CR LF); the
        // directory's texts end their lines with CR.
        const QRegularExpression loneLineFeed(QStringLiteral("(?<!\r)\n"));
        unicode.replace(loneLineFeed, QStringLiteral("\r\n"));
        return toCp1251(unicode);
    };
}

bool SystemClipboard::hasText() const {
    return !QGuiApplication::clipboard()->text().isEmpty();
}

void SystemClipboard::setText(std::string_view cp1251) {
    QGuiApplication::clipboard()->setText(fromCp1251(cp1251));
}

}  // namespace qd
