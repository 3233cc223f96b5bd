/*
 * Lets single widgets report a chosen accessible role, or a combo box its accessible name, without
 * subclassing them. The two setters at the end only mark the widget with a dynamic property and
 * install one factory; when Qt asks for a widget's accessible interface, the factory reads the
 * marks and builds the matching one.
 */
#include "window/platform/accessible_roles.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QWidget>

namespace qd {
namespace {

constexpr const char* kRoleProperty = "qdAccessibleRole";
constexpr const char* kNamedProperty = "qdNamedByAccessibleName";

// A combo box as Qt's own shows it, with its list as its child and its popup as its action, but
// named by its accessible name.
class NamedComboBox final : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    // The name is the accessible name even when that is empty; the chosen entry is reported as the
    // value.
    QString text(QAccessible::Text kind) const override {
        switch (kind) {
            case QAccessible::Name:
                return widget()->accessibleName();
            case QAccessible::Value:
                return box()->currentText();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == box()->view() ? 0 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            box()->showPopup();
        }
    }

private:
    // The cast holds because the constructor accepts only a combo box.
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// The combo box mark is tested first, so it wins over a role set on the same box. Returning null
// for an unmarked widget leaves it to Qt's other factories.
QAccessibleInterface* withGivenTraits(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (auto* box = qobject_cast<QComboBox*>(widget);
        box && box->property(kNamedProperty).toBool()) {
        return new NamedComboBox(box);
    }
    const QVariant role = widget->property(kRoleProperty);
    return role.isValid() ? new QAccessibleWidget(widget, role.value<QAccessible::Role>())
                          : nullptr;
}

// The static is initialised on the first call only, so both setters can call this freely.
void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(withGivenTraits);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace

// Call this before the widget's interface is first asked for: Qt keeps an interface once made, and
// a later mark would not replace it.
void setAccessibleRole(QWidget& widget, QAccessible::Role role) {
    installFactory();
    widget.setProperty(kRoleProperty, QVariant::fromValue(role));
}

void nameByAccessibleName(QComboBox& box) {
    installFactory();
    box.setProperty(kNamedProperty, true);
}

}  // namespace qd
