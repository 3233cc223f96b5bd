#pragma once

// A tab widget whose tabs tell a screen reader the focus as it is: Qt's own tabs report the
// current tab focused wherever the focus is. The tabs are named by their captions.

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
};

}  // namespace qd
