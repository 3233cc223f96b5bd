#pragma once

// A tab widget whose tabs tell a screen reader the focus as it is: Qt's own tabs report the
// current tab focused wherever the focus is. The tabs are named by their captions, and they end
// before whatever covers the end of their row.

#include <QTabBar>
#include <QTabWidget>

namespace qd {

// Its own class name leads the accessibility layer to the tabs' interface.
class PageTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit PageTabBar(QWidget* parent = nullptr);
};

class PageTabs : public QTabWidget {
public:
    explicit PageTabs(QWidget* parent = nullptr);

    // The tabs end where `cover`, a sibling lying over the right end of the tab row, begins: in a
    // window too narrow for both, as on a screen too small for the window's minimum, the tab row
    // scrolls rather than hiding a tab under it.
    void endTabsAt(QWidget& cover);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitTabs();

    QWidget* m_cover = nullptr;
};

}  // namespace qd
