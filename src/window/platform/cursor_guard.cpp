/*
 * Puts one override cursor on the application's stack and takes it off once, by restore() or the
 * destructor, whichever comes first.
 */
#include "window/platform/cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>

namespace qd {

CursorGuard::CursorGuard(Qt::CursorShape shape) {
    QGuiApplication::setOverrideCursor(QCursor(shape));
}

CursorGuard::~CursorGuard() {
    restore();
}

void CursorGuard::restore() {
    if (m_active) {
        m_active = false;
        QGuiApplication::restoreOverrideCursor();
    }
}

}  // namespace qd
