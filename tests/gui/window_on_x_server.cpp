// The window on a real X server: a search typed on the keyboard, and its results read through the
// accessibility interface as a screen reader reads them.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>

#include "window_fixture.h"

namespace qd {

using test::TestDirectory;
using test::WindowFixture;

class WindowOnXServer : public QObject {
    Q_OBJECT

private slots:
    void searchResultsReadAloud();
};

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
    QStringList row;
    for (int column = 0; column < table->columnCount(); ++column) {
        row << table->cellAt(0, column)->text(QAccessible::Name);
    }
    QCOMPARE(row, (QStringList{"222222", "Петрова Анна", "Садовая", "5", "", "1", "Заречье"}));
}

}  // namespace qd

QTEST_MAIN(qd::WindowOnXServer)
#include "window_on_x_server.moc"
