// Everything the mouse does in the main window, done from the keyboard: the popup at the current
// cell, sorting, pinning, carrying a cell into the search, clearing it, column widths, opening a
// file; and Tab visiting only controls the user can see.

#include <QFileDialog>
#include <QMenu>
#include <QToolButton>

#include "window_fixture.h"

namespace qd {

using test::WindowFixture;

class WindowKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void popupOpensAtTheCurrentCell_data();
    void popupOpensAtTheCurrentCell();
    void gridGesturesHaveKeys();
    void searchIsClearedAndFilledFromTheKeyboard();
    void openChoosesAFileAsADropDoes();
    void tabVisitsOnlyControlsInSight_data();
    void tabVisitsOnlyControlsInSight();

private:
    // Forty Tab presses from the focus in `window`: the controls visited, or none when one of
    // them is hidden or covered.
    static QSet<QWidget*> walkTab(QWidget* window);
    // The residential grid with the focus and its current cell at (col, row).
    StringGrid* focusCell(int col, int row) const {
        StringGrid* grid = m_f->homeTB();
        grid->setFocus();
        grid->setCurrentCell(col, row);
        return grid;
    }

    std::unique_ptr<WindowFixture> m_f;
};

void WindowKeyboardTest::popupOpensAtTheCurrentCell_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Shift+F10 in the grid") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "grid";
    QTest::newRow("Menu in the grid") << int(Qt::Key_Menu) << 0 << "grid";
    QTest::newRow("Shift+F10 in the search line")
        << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "FullEd";
    QTest::newRow("Menu in the search line") << int(Qt::Key_Menu) << 0 << "FullEd";
}

// Shift+F10 shares its key with the exit's F10, and must not close the window.
void WindowKeyboardTest::popupOpensAtTheCurrentCell() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    m_f->startWithSmallTown();
    m_f->clickTab(0);
    StringGrid* grid = focusCell(3, 2);
    if (focus != QStringLiteral("grid")) {
        m_f->edit("FullEd")->setFocus();
    }
    m_f->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    auto* popup = m_f->control<QMenu>("PopupMenu1");
    QTRY_VERIFY(popup->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), popup);
    // Below the cell and over its left edge: the screen may push the menu aside.
    const QPoint cellCorner = grid->viewport()->mapToGlobal(grid->cellRect(3, 2).bottomLeft());
    QCOMPARE(popup->y(), cellCorner.y());
    QVERIFY(popup->x() <= cellCorner.x() && popup->geometry().right() >= cellCorner.x());
    QCOMPARE(grid->currentCell(), (GridCell{3, 2}));
    popup->close();
    QVERIFY(m_f->window->isVisible());
}

// Sort by the current column, pin and unpin its row, widen and narrow it: the widths can then be
// stored.
void WindowKeyboardTest::gridGesturesHaveKeys() {
    m_f->startWithSmallTown();
    m_f->clickTab(0);
    StringGrid* grid = focusCell(3, 1);
    m_f->key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(WindowFixture::column(grid, 3), (QStringList{"Ленина", "Мира", "Садовая"}));

    grid->setCurrentCell(2, 3);
    m_f->key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(grid->fixedRows(), 2);
    QCOMPARE(WindowFixture::cell(grid, 3, 1), QStringLiteral("Садовая"));
    QVERIFY(m_f->control<QAction>("AcUnpinRow")->isEnabled());
    m_f->key(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(grid->fixedRows(), 1);
    QVERIFY(!m_f->control<QAction>("AcUnpinRow")->isEnabled());

    auto* storeWidths = m_f->control<QAction>("AcSaveWide");
    QVERIFY(!storeWidths->isEnabled());
    const int width = grid->colWidth(grid->col());
    m_f->key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(grid->colWidth(grid->col()), width + 8);
    QVERIFY(storeWidths->isEnabled());
    m_f->key(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(grid->colWidth(grid->col()), width);
    QVERIFY(!storeWidths->isEnabled());

    // The popup offers the sort too.
    auto* sortItem = m_f->control<QAction>("N19");
    QCOMPARE(sortItem->text(), QStringLiteral("Сортировать по столбцу"));
    QVERIFY(sortItem->isEnabled());
}

void WindowKeyboardTest::searchIsClearedAndFilledFromTheKeyboard() {
    m_f->startWithSmallTown();
    m_f->clickTab(0);
    focusCell(2, 2);
    m_f->key(Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_f->edit("FullEd")->text(), QStringLiteral("Петрова Анна"));
    QCOMPARE(m_f->homeTB()->rowCount(), 2);

    m_f->edit("FullEd")->setFocus();
    m_f->key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_f->edit("FullEd")->text(), QString());
    QCOMPARE(m_f->homeTB()->rowCount(), 4);
}

void WindowKeyboardTest::openChoosesAFileAsADropDoes() {
    m_f->addDirectory(QStringLiteral("Село"), test::smallTown());
    m_f->startWithSmallTown();
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Город"));
    m_f->key(Qt::Key_O, Qt::ControlModifier);
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = m_f->window->findChild<QFileDialog*>()) != nullptr &&
                dialog->isVisible());
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Справочники (*.qd)")});
    QCOMPARE(QDir(dialog->directory()), m_f->folder());
    dialog->selectFile(m_f->folder().filePath(QStringLiteral("Село.qd")));
    QMetaObject::invokeMethod(dialog, "accept");
    m_f->settle();
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Село"));
}

void WindowKeyboardTest::tabVisitsOnlyControlsInSight_data() {
    QTest::addColumn<bool>("universal");
    QTest::newRow("universal search") << true;
    QTest::newRow("detailed search") << false;
}

// Each stop is shown and is what the user sees at its place, not a control covered by another.
void WindowKeyboardTest::tabVisitsOnlyControlsInSight() {
    QFETCH(bool, universal);
    m_f->startWithSmallTown();
    if (!universal) {
        m_f->key(Qt::Key_F12);
    }
    const QSet<QWidget*> visited = walkTab(m_f->window.get());
    // The button that offers the other mode is among them.
    const char* modeButton = universal ? "ToolButton7" : "ToolButton5";
    QVERIFY(visited.contains(m_f->control<QToolButton>(modeButton)));
}

QSet<QWidget*> WindowKeyboardTest::walkTab(QWidget* window) {
    QSet<QWidget*> visited;
    for (int stop = 0; stop < 40; ++stop) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            qWarning("no focus");
            return {};
        }
        visited.insert(focused);
        const QByteArray name = focused->objectName().toUtf8();
        const QPoint centre = focused->mapTo(window, focused->rect().center());
        QWidget* seen = window->childAt(centre);
        if (!focused->isVisible() || (seen != focused && !focused->isAncestorOf(seen))) {
            qWarning("Tab stops at %s, which is out of sight", name.constData());
            return {};
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return visited;
}

}  // namespace qd

QTEST_MAIN(qd::WindowKeyboardTest)
#include "window_keyboard_test.moc"
