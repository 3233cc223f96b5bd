#pragma once

// A menu item that stands for an action, as a separate object with its own name: it shows the
// action's caption, picture, hint, shortcut, enabled state and visibility whenever the action
// changes, and choosing it triggers the action. Between two changes of the action the item's own
// state may be set apart from it.

#include <string_view>

class QAction;

namespace qd {

QAction* linkedItem(QAction* action, std::string_view name);

}  // namespace qd
