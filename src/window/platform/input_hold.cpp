/*
 * Swallows input events for the whole application through an event filter that lasts from
 * construction to destruction.
 */
#include "window/platform/input_hold.h"

#include <QCoreApplication>
#include <QEvent>

namespace qd {
namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Shortcuts travel as events of their own, so stopping key presses alone would still let
        // commands start.
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

InputHold::InputHold() {
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* watched, QEvent* event) {
    // True ends the event's delivery here; other events, mouse moves among them, pass on.
    return isUserInput(event->type()) || QObject::eventFilter(watched, event);
}

}  // namespace qd
