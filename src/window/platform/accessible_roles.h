#pragma once

// Screen readers take a plain widget for a window's client area ("filler") and a frame for a
// window of its own ("frame"). The window's panels and top-level widgets say what they are here.

#include <QAccessible>

class QWidget;

namespace qd {

// Before the widget is first shown to the accessibility layer; its other traits stay Qt's.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

}  // namespace qd
