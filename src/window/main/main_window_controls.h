#pragma once

// Helpers shared by the files that build the main window's controls.

#include <QFrame>

#include "window/platform/accessible_roles.h"
#include "window/platform/anchors.h"
#include "window/platform/object_names.h"

namespace qd {

// A flat panel that paints its own background over whatever lies beneath it; a grouping to
// screen readers.
inline QFrame* makePanel(QWidget* parent, std::string_view name, const QRect& place) {
    auto* panel = named(new QFrame(parent), name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    panel->setGeometry(place);
    setAccessibleRole(*panel, QAccessible::Grouping);
    return panel;
}

}  // namespace qd
