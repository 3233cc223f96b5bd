// The window's size and place: its minimum, the first start's size, the last run's place, and
// the all-towns window beside it.

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <vector>

#include "window/main/main_window.h"
#include "window/platform/page_tabs.h"
#include "window/platform/string_grid.h"
#include "window/platform/window_look.h"

namespace qd {
namespace {

// The search line keeps room for a few words however narrow the window gets.
constexpr int kNarrowestSearchLine = 120;
constexpr int kListedRowsKept = 2;

Box toBox(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The width the tab widget's frame takes from its pages, as its style lays them out.
int pageFrameWidth(const QTabWidget& pages) {
    QStyleOptionTabWidgetFrame option;
    option.initFrom(&pages);
    option.rect = QRect(QPoint(0, 0), pages.size());
    option.shape = QTabBar::RoundedSouth;
    option.tabBarSize = pages.tabBar()->sizeHint();
    option.lineWidth = pages.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &pages);
    const QRect contents =
        pages.style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, &pages);
    return option.rect.width() - contents.width();
}

Box availableBox(const QWidget& window) {
    const QScreen* screen = window.screen();
    return screen != nullptr ? toBox(screen->availableGeometry()) : Box{0, 0, 1 << 16, 1 << 16};
}

}  // namespace

void MainWindow::applyMinimumSize() {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    MinimumParts parts;
    parts.bottomRow = m_pages->tabBar()->sizeHint().width() + m_toolPanel->width();
    parts.searchRow = m_searchLine->x() + scaled(kNarrowestSearchLine) +
                      (designSize().width() - m_toDetailedPanel->x());
    parts.belowGrid = designSize().height() - m_searchStrip->y();
    parts.gridAndPanel = (1 + kListedRowsKept) * (m_residentialGrid->defaultRowHeight() + 1) +
                         scrollBar + m_residentialSearchPanel->height();
    const Extent minimum = qd::minimumSize(parts, availableBox(*this));
    setMinimumSize(minimum.width, minimum.height);
}

// At first start (or when the last place is on no screen now) the window shows every column of
// both tables at its width.
void MainWindow::placeAtStart(const std::optional<Box>& lastPlace) {
    const Extent minimum{minimumWidth(), minimumHeight()};
    if (lastPlace) {
        std::vector<Box> screens;
        for (const QScreen* screen : QGuiApplication::screens()) {
            screens.push_back(toBox(screen->availableGeometry()));
        }
        if (const auto restored = restoredPlace(*lastPlace, minimum, screens)) {
            resize(restored->width, restored->height);
            move(restored->x, restored->y);
            return;
        }
    }
    const int chrome = style()->pixelMetric(QStyle::PM_ScrollBarExtent) + pageFrameWidth(*m_pages);
    const int columns =
        std::max(m_residentialGrid->columnsExtent(), m_organisationGrid->columnsExtent());
    const QSize design = designSize();
    const Extent size = firstStartSize({design.width(), design.height()}, minimum, columns + chrome,
                                       availableBox(*this));
    resize(size.width, size.height);
    centreOnScreen(this);
}

// The frame's top left, as a move takes it, and the inner size, as a resize takes it.
Box MainWindow::place() const {
    return {x(), y(), width(), height()};
}

// The other window has no frame yet: it will have one as wide as this window's.
void MainWindow::placeBesideThis(QWidget& other) const {
    const QSize frame = frameGeometry().size() - size();
    const QSize framed = other.size() + frame;
    const Box placed =
        placeBeside(toBox(frameGeometry()), {framed.width(), framed.height()}, availableBox(*this));
    other.resize(placed.width - frame.width(), placed.height - frame.height());
    other.move(placed.x, placed.y);
}

}  // namespace qd
