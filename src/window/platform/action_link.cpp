#include "window/platform/action_link.h"

#include <QAction>

#include "window/platform/object_names.h"

namespace qd {
namespace {

void follow(QAction* item, const QAction* action) {
    item->setText(action->text());
    item->setIcon(action->icon());
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setShortcut(action->shortcut());
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
    item->setEnabled(action->isEnabled());
    item->setVisible(action->isVisible());
}

}  // namespace

QAction* linkedItem(QAction* action, std::string_view name) {
    auto* item = named(new QAction(action->parent()), name);
    // The item shows the action's shortcut, but only the action answers it in the window: two
    // actions on one key in one window would each refuse it as ambiguous.
    item->setShortcutContext(Qt::WidgetShortcut);
    follow(item, action);
    QObject::connect(action, &QAction::changed, item, [item, action] { follow(item, action); });
    QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
    return item;
}

}  // namespace qd
