#pragma once

// Screen readers take a plain widget for a window's client area ("filler") and a frame for a
// window of its own ("frame"). The window's panels and top-level widgets say what they are here,
// and a combo box whose entries would make a poor name is named as its label says.

#include <QAccessible>

class QComboBox;
class QWidget;

namespace qd {

// Before the widget is first shown to the accessibility layer; its other traits stay Qt's.
void setAccessibleRole(QWidget& widget, QAccessible::Role role);

// Qt on Linux names a combo box by its current entry. This one is named by its accessible name
// instead, and its entry, as it is, becomes its value. Before it is first shown to the
// accessibility layer.
void nameByAccessibleName(QComboBox& box);

}  // namespace qd
