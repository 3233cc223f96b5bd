#include "window/platform/accessible_roles.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace qd {
namespace {

constexpr const char* kRoleProperty = "qdAccessibleRole";

QAccessibleInterface* withGivenRole(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? new QAccessibleWidget(widget, role.value<QAccessible::Role>())
                          : nullptr;
}

}  // namespace

void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(withGivenRole);
        return true;
    }();
    static_cast<void>(installed);
    widget.setProperty(kRoleProperty, QVariant::fromValue(role));
}

}  // namespace qd
