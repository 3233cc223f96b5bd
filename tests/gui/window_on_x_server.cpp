// The window on a real X server: a search typed on the keyboard, and its results read through the
// accessibility interface as a screen reader reads them; a cell edited, saved from the menu and
// found again by the next run of the program.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QMenu>
#include <QToolButton>

#include "window_fixture.h"

namespace qd {

using test::TestDirectory;
using test::WindowFixture;

class WindowOnXServer : public QObject {
    Q_OBJECT

private slots:
    void searchResultsReadAloud();
    void editedCellSavedFromTheMenuIsFoundAfterRestart();

private:
    // The rows of a grid as a screen reader reads them.
    static QList<QStringList> readAloud(StringGrid* grid);
};

QList<QStringList> WindowOnXServer::readAloud(StringGrid* grid) {
    QAccessibleTableInterface* table =
        QAccessible::queryAccessibleInterface(grid)->tableInterface();
    QList<QStringList> rows;
    for (int r = 0; table != nullptr && r < table->rowCount(); ++r) {
        QStringList row;
        for (int column = 0; column < table->columnCount(); ++column) {
            row << table->cellAt(r, column)->text(QAccessible::Name);
        }
        rows << row;
    }
    return rows;
}

void WindowOnXServer::searchResultsReadAloud() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    WindowFixture f;
    TestDirectory town;
    town.residential = {"111111\tИванов Иван\tЛенина\t12\t\t5\tЦентр",
                        "222222\tПетрова Анна\tСадовая\t5\t\t1\tЗаречье"};
    f.addDirectory(QStringLiteral("Город"), town);
    f.start();
    QCOMPARE(QApplication::focusWidget(), f.edit("FullEd"));
    WindowFixture::type(QApplication::focusWidget(), QStringLiteral("петрова"));

    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(f.edit("FullEd"));
    QVERIFY(edit->text(QAccessible::Name).startsWith(QStringLiteral("Введите набор")));
    QCOMPARE(edit->text(QAccessible::Value), QStringLiteral("петрова"));

    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.homeTB());
    QCOMPARE(grid->role(), QAccessible::Table);
    QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Квартирные"));
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table != nullptr);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->columnCount(), 7);
    QCOMPARE(table->columnDescription(1), QStringLiteral("ФИО"));
    QCOMPARE(readAloud(f.homeTB()),
             (QList<QStringList>{{"222222", "Петрова Анна", "Садовая", "5", "", "1", "Заречье"}}));
}

void WindowOnXServer::editedCellSavedFromTheMenuIsFoundAfterRestart() {
    WindowFixture f;
    f.startWithSmallTown();
    StringGrid* grid = f.homeTB();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(3, 1).center());
    QCOMPARE(grid->currentCell(), (GridCell{3, 1}));  // the street of the first record
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    QTest::keyClick(editor, Qt::Key_End);
    WindowFixture::type(editor, QStringLiteral(" ул."));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());

    // Menu → "Сохранить изменения", both clicked with the mouse.
    QTimer::singleShot(0, [&f] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        auto* save = f.control<QAction>("N5");
        QVERIFY(save->isEnabled());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(save).center());
    });
    auto* menuButton = f.control<QToolButton>("ToolButton3");
    QTest::mouseClick(menuButton, Qt::LeftButton, {}, menuButton->rect().center());
    QVERIFY(!f.control<QAction>("AcSave")->isEnabled());
    QVERIFY(f.window->close());
    QVERIFY(f.boxes.shown().empty());  // nothing left to ask about

    f.start();  // the next run of the program
    f.edit("FullEd")->setFocus();
    WindowFixture::type(f.edit("FullEd"), QStringLiteral("ленина ул."));
    QCOMPARE(readAloud(f.homeTB()),
             (QList<QStringList>{{"111111", "Иванов Иван", "Ленина ул.", "12", "", "5", "Центр"}}));
}

}  // namespace qd

QTEST_MAIN(qd::WindowOnXServer)
#include "window_on_x_server.moc"
