// The window's size and place: at first start as wide as its tables, afterwards where it was
// left when that is on a screen, and the all-towns window beside it inside the screen.

#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "window/towns/towns_window.h"
#include "window_fixture.h"

namespace qd {

using test::WindowFixture;

namespace {

QRect available(const QWidget& window) {
    return window.screen()->availableGeometry();
}

}  // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void firstStartShowsEveryColumnOfBothTables();
    void lastPlaceIsRestoredOnlyOntoAScreen_data();
    void lastPlaceIsRestoredOnlyOntoAScreen();
    void closingWritesThePlace();
    void townsWindowOpensBesideInsideTheScreen();
    void detailEditsAndTheirLabelsApartInALargeFace();
    void townsGridColumnsFitTheirCaptionsAndNumbersInALargeFace();
    void onAScreenTooSmallTheTabsScrollBeforeTheToolPanel();

private:
    std::unique_ptr<WindowFixture> m_f;
};

// Enough records in both tables for the grids' scroll bars to take their room.
void WindowPlacementTest::firstStartShowsEveryColumnOfBothTables() {
    test::TestDirectory town;
    for (int i = 0; i < 60; ++i) {
        town.residential << QStringLiteral("%1\tЖитель %1\tУлица\t1\t\t\t").arg(100000 + i);
        town.organisation << QStringLiteral("%1\tФирма\tОтдел\tУлица\t1\t\t\t").arg(200000 + i);
    }
    m_f->addDirectory(QStringLiteral("Город"), town);
    m_f->start();
    QVERIFY(available(*m_f->window).contains(m_f->window->frameGeometry()));
    for (int tab : {0, 1}) {
        m_f->clickTab(tab);
        StringGrid* grid = tab == 0 ? m_f->homeTB() : m_f->orgTb();
        QVERIFY2(grid->columnsExtent() <= grid->viewport()->width(), grid->objectName().toLatin1());
    }
}

void WindowPlacementTest::lastPlaceIsRestoredOnlyOntoAScreen_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("restored");
    QTest::newRow("on the screen") << QStringLiteral("20 30 780 450") << true;
    QTest::newRow("on no screen") << QStringLiteral("-5000 -5000 700 400") << false;
}

void WindowPlacementTest::lastPlaceIsRestoredOnlyOntoAScreen() {
    QFETCH(QString, saved);
    QFETCH(bool, restored);
    QSize firstStart;
    {
        WindowFixture first;
        first.startWithSmallTown();
        firstStart = first.window->size();
    }
    m_f->settings.setText(QStringLiteral("Position"), saved);
    m_f->startWithSmallTown();
    if (restored) {
        QCOMPARE(m_f->window->pos(), QPoint(20, 30));
        QCOMPARE(m_f->window->size(), QSize(780, 450));
    } else {
        QCOMPARE(m_f->window->size(), firstStart);
        QVERIFY(available(*m_f->window).contains(m_f->window->frameGeometry()));
    }
}

void WindowPlacementTest::closingWritesThePlace() {
    m_f->startWithSmallTown();
    m_f->window->resize(m_f->window->minimumSize() + QSize(10, 20));
    m_f->window->move(15, 25);
    m_f->window->close();
    const QSize size = m_f->window->size();
    QCOMPARE(m_f->settings.text(QStringLiteral("Position")),
             QStringLiteral("15 25 %1 %2").arg(size.width()).arg(size.height()));
}

void WindowPlacementTest::townsWindowOpensBesideInsideTheScreen() {
    m_f->startWithSmallTown();
    const QRect screen = available(*m_f->window);
    m_f->window->resize(m_f->window->minimumSize());
    m_f->window->move(screen.topLeft());
    m_f->control<QAction>("AcTowns")->trigger();
    auto* towns = m_f->window->findChild<TownsWindow*>(QStringLiteral("TownsForm"));
    QVERIFY(screen.contains(towns->frameGeometry()));
    QCOMPARE(towns->y(), m_f->window->y());
    // Right of the main window where there is room, over its right part where there is not.
    QCOMPARE(towns->frameGeometry().right(), screen.right());
}

// The header places them in the design's pixels; the fault seen: a 16-point face laid each label
// over its edit.
void WindowPlacementTest::detailEditsAndTheirLabelsApartInALargeFace() {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(16);
    QApplication::setFont(large);
    m_f->settings.setText(QStringLiteral("USearch"), QStringLiteral("0"));
    m_f->startWithSmallTown();
    QApplication::setFont(before);
    std::vector<QWidget*> shown;
    for (const FieldDescriptor& field : fieldDescriptors(TableKind::Residential)) {
        for (std::string_view name : {field.labelName, field.editName}) {
            auto* widget = m_f->control<QWidget>(std::string(name).c_str());
            if (widget->isVisible()) {
                shown.push_back(widget);
            }
        }
    }
    QVERIFY(shown.size() >= 4);
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const auto* label = qobject_cast<QLabel*>(shown[i - 1]);
        const int right = label != nullptr
                              ? label->x() + label->fontMetrics().horizontalAdvance(label->text())
                              : shown[i - 1]->geometry().right();
        QVERIFY2(right < shown[i]->x(), qPrintable(shown[i]->objectName()));
    }
}

// The fault seen: the all-towns grids took the stored widths as pixels, cutting the numbers.
void WindowPlacementTest::townsGridColumnsFitTheirCaptionsAndNumbersInALargeFace() {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPointSize(16);
    QApplication::setFont(large);
    m_f->startWithSmallTown();
    m_f->control<QAction>("AcTowns")->trigger();
    QApplication::setFont(before);
    auto* towns = m_f->window->findChild<TownsWindow*>(QStringLiteral("TownsForm"));
    auto* grid = towns->findChild<StringGrid*>(QStringLiteral("TownsHomeTB"));
    QTRY_VERIFY(grid->rowCount() > 1);
    const QFontMetrics metrics(grid->font());
    for (int col = 1; col < grid->colCount(); ++col) {
        for (int row : {0, 1}) {
            const QString text = WindowFixture::cell(grid, col, row);
            QVERIFY2(metrics.horizontalAdvance(text) + 4 <= grid->colWidth(col), qPrintable(text));
        }
    }
}

// A screen too small for the window's minimum (scale 2 on 1280×900) gives the tab row less room
// than its tabs take: it ends where the tool panel begins and scrolls, so no tab hides under it.
void WindowPlacementTest::onAScreenTooSmallTheTabsScrollBeforeTheToolPanel() {
    m_f->startWithSmallTown();
    QWidget* window = m_f->window.get();
    const auto* tools = m_f->control<QWidget>("Panel4");
    QTabBar* tabs = m_f->control<QTabWidget>("HomePage")->tabBar();
    window->setMinimumSize(0, 0);
    window->resize(tools->width() + tabs->sizeHint().width() / 2, window->height());
    QCoreApplication::processEvents();  // the tab widget lays its row out anew
    QVERIFY(tabs->width() < tabs->sizeHint().width());
    QVERIFY(tabs->mapTo(window, QPoint(tabs->width(), 0)).x() <= tools->x());
    const auto buttons = tabs->findChildren<QToolButton*>();
    QVERIFY(std::any_of(buttons.begin(), buttons.end(),
                        [](const QToolButton* button) { return button->isVisible(); }));

    window->resize(window->width() + tabs->sizeHint().width(), window->height());
    QCoreApplication::processEvents();
    QCOMPARE(tabs->width(), tabs->sizeHint().width());
}

}  // namespace qd

QTEST_MAIN(qd::WindowPlacementTest)
#include "window_placement_test.moc"
