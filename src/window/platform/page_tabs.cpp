/*
 * Gives each tab of a tab bar an accessible interface of its own, whose focus state follows the
 * real keyboard focus. Creating the first PageTabBar installs a factory; when Qt asks for the
 * interface of such a bar, the factory makes the bar's interface, which in turn makes one child
 * per tab on request. The children read the bar live and hold no copy of captions or state. Apart
 * from that, PageTabs limits the width of its tab row to the left edge of a covering widget and
 * refits it whenever that widget moves or resizes.
 */
#include "window/platform/page_tabs.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWindow>
#include <algorithm>

#include "window/platform/accessible_roles.h"
#include "window/platform/text_conversion.h"
#include "window/platform/window_texts.h"

namespace qd {
namespace {

// "&&" shows one ampersand; a single one marks the mnemonic.
QString withoutMnemonic(QString caption) {
    // Character 1 stands in for the doubled ampersand while the single ones are removed: "&Fish &&
    // Chips" becomes "Fish && Chips" with its pair held as one placeholder, then "Fish & Chips".
    // Removing first would lose the ampersand that is meant to show.
    return caption.replace(QLatin1String("&&"), QChar(1))
        .remove(QLatin1Char('&'))
        .replace(QChar(1), QLatin1Char('&'));
}

// Describes whichever tab is at a position, not one particular tab: when tabs are removed or
// moved, the same interface answers for the tab now at its index.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(QTabBar* bar, int index) : m_bar(bar), m_index(index) {}

    // A screen reader may keep this interface after the bar is destroyed, when the QPointer is
    // null, or after the tab count has dropped to the index or below.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    // A tab is no QObject, so Qt can't find this interface through an object; the bar's interface
    // registers it and keeps its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_bar->window()->windowHandle(); }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_bar);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return withoutMnemonic(m_bar->tabText(m_index));
        }
        return t == QAccessible::Description ? m_bar->tabToolTip(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Screen coordinates: only the corner needs mapping, the size stays as the bar gives it.
    QRect rect() const override {
        const QRect tab = m_bar->tabRect(m_index);
        return {m_bar->mapToGlobal(tab.topLeft()), tab.size()};
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !m_bar->isVisible() || m_bar->tabRect(m_index).isEmpty();
        state.disabled = !m_bar->isEnabled() || !m_bar->isTabEnabled(m_index);
        state.focusable = m_bar->focusPolicy() != Qt::NoFocus;
        state.selectable = true;
        state.selected = m_index == m_bar->currentIndex();
        // Being the current tab isn't enough: the bar itself must hold the keyboard focus.
        state.focused = state.selected && m_bar->hasFocus();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) {
            m_bar->setCurrentIndex(m_index);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

class PageTabBarAccessible : public QAccessibleWidget {
public:
    explicit PageTabBarAccessible(QTabBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    // With no QObject behind them, the tabs' interfaces would not leave Qt's registry by
    // themselves, so the bar's interface deletes those it registered.
    ~PageTabBarAccessible() override {
        for (const QAccessible::Id id : std::as_const(m_tabs)) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= bar()->count()) {
            return nullptr;
        }
        // Created at the first request and then reused, so that an index keeps one interface and
        // one id. Entries past a reduced tab count stay registered until the destructor, but the
        // range check above no longer hands them out.
        if (!m_tabs.contains(index)) {
            m_tabs.insert(index, QAccessible::registerAccessibleInterface(
                                     new PageTabAccessible(bar(), index)));
        }
        return QAccessible::accessibleInterface(m_tabs.value(index));
    }
    // Finds only interfaces that child() has already made; a stranger gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (auto tab = m_tabs.cbegin(); tab != m_tabs.cend(); ++tab) {
            if (QAccessible::accessibleInterface(tab.value()) == child) {
                return tab.key();
            }
        }
        return -1;
    }
    // A bar without tabs has the current index -1, for which child() returns null.
    QAccessibleInterface* focusChild() const override {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = bar()->tabAt(bar()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    mutable QHash<int, QAccessible::Id> m_tabs;
};

// Null for other class names lets Qt go on to its other factories, so plain tab bars keep their
// usual interface.
QAccessibleInterface* makePageTabBar(const QString& className, QObject* object) {
    if (className == QLatin1String(PageTabBar::staticMetaObject.className())) {
        return new PageTabBarAccessible(static_cast<QTabBar*>(object));
    }
    return nullptr;
}

}  // namespace

PageTabBar::PageTabBar(QWidget* parent) : QTabBar(parent) {
    // The static initialiser runs once, with the first bar, so further bars don't install the
    // factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&makePageTabBar);
        return true;
    }();
    static_cast<void>(installed);
}

// A grouping of the tables for a screen reader, its tab bar named alike.
PageTabs::PageTabs(QWidget* parent) : QTabWidget(parent) {
    // QTabWidget requires its tab bar to be replaced before the first tab is added.
    setTabBar(new PageTabBar(this));
    setAccessibleRole(*this, QAccessible::Grouping);
    setAccessibleName(fromUtf8(messages::kTablesName));
    tabBar()->setAccessibleName(accessibleName());
}

void PageTabs::endTabsAt(QWidget& cover) {
    // Must be set before fitTabs(), which dereferences it.
    m_cover = &cover;
    tabBar()->setUsesScrollButtons(true);
    cover.installEventFilter(this);
    fitTabs();
}

bool PageTabs::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cover && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        fitTabs();
    }
    // The event is only observed, so the cover still receives its moves and resizes.
    return QTabWidget::eventFilter(watched, event);
}

// A narrower limit shrinks the tab row at once; a wider one lets it grow at the next layout.
void PageTabs::fitTabs() {
    // Both positions are relative to the common parent: a cover at 600 and tabs at 10 leave 590
    // pixels. A cover starting left of the tabs would give a negative width, hence the floor of 0.
    tabBar()->setMaximumWidth(std::max(0, m_cover->x() - x()));
}

}  // namespace qd
