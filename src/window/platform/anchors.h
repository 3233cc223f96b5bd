#pragma once

// Keeps a child widget at fixed distances from chosen edges of its parent while the parent is
// resized: the controls are placed in pixels on a design size, and a side that is anchored keeps
// its distance to that side of the parent.

#include <QFlags>
#include <QSize>

class QWidget;

namespace qd {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

// `widget` must already have its design geometry; `designParentSize` is the size of its parent
// that this geometry was chosen for.
void anchor(QWidget* widget, QSize designParentSize, Anchors anchors);

}  // namespace qd
