// The window on a real X server: a search typed on the keyboard, and its results read through the
// accessibility interface as a screen reader reads them; every control there named and given its
// role, the tabs' focus as it is, the count of each search announced; a cell edited, saved from
// the menu and found again by the next run of the program.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

#include "window_fixture.h"

namespace qd {

using test::TestDirectory;
using test::WindowFixture;

class WindowOnXServer : public QObject {
    Q_OBJECT

private slots:
    void searchResultsReadAloud();
    void everyFocusableControlIsNamedWithItsRole();
    void tabsReportFocusOnlyWhenFocused();
    void eachSearchsCountIsAnnounced();
    void editedCellSavedFromTheMenuIsFoundAfterRestart();

private:
    // The rows of a grid as a screen reader reads them.
    static QList<QStringList> readAloud(StringGrid* grid);
    // The names the counter was given, as the accessibility events announced them.
    static QStringList& announced();
    static void recordNameChange(QAccessibleEvent* event);
};

QStringList& WindowOnXServer::announced() {
    static QStringList names;
    return names;
}

void WindowOnXServer::recordNameChange(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged &&
        event->object()->objectName() == QStringLiteral("Label12")) {
        announced() << event->accessibleInterface()->text(QAccessible::Name);
    }
}

// Every interface below `parent` that takes the keyboard focus, with the top-level widgets.
void collectFocusable(QAccessibleInterface* parent, QList<QAccessibleInterface*>& found) {
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child == nullptr || child->state().invisible) {
            continue;
        }
        // A cell is read by its text, which may be empty.
        if (child->state().focusable && child->role() != QAccessible::Cell) {
            found << child;
        }
        collectFocusable(child, found);
    }
}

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
    QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("Универсальный поиск"));
    QVERIFY(edit->text(QAccessible::Description).startsWith(QStringLiteral("Введите набор")));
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

// A frame is a window of its own and a filler a window's bare client area to a screen reader.
void WindowOnXServer::everyFocusableControlIsNamedWithItsRole() {
    WindowFixture f;
    f.startWithSmallTown();
    f.homeTB()->setCurrentCell(3, 1);
    f.homeTB()->openEditor();  // named by its column
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.window.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QList<QAccessibleInterface*> focusable;
    collectFocusable(window, focusable);
    QVERIFY(focusable.size() > 10);
    for (QAccessibleInterface* control : focusable) {
        const QString name = control->text(QAccessible::Name);
        const QString objectName = control->object() ? control->object()->objectName() : QString();
        const QByteArray what =
            (objectName + QStringLiteral(" «") + name + QStringLiteral("»")).toUtf8();
        QVERIFY2(!name.trimmed().isEmpty(), what.constData());
        QVERIFY2(name != objectName, what.constData());
        for (QAccessibleInterface* up = control; up != nullptr && up != window; up = up->parent()) {
            const QByteArray where =
                what + " in " + (up->object() ? up->object()->objectName().toUtf8() : "?");
            QVERIFY2(up->role() != QAccessible::Window && up->role() != QAccessible::Client &&
                         up->role() != QAccessible::Border,
                     where.constData());
        }
    }
    const auto nameOf = [&f](const char* control) {
        return QAccessible::queryAccessibleInterface(f.control<QWidget>(control))
            ->text(QAccessible::Name);
    };
    for (const char* panel : {"Panel6", "Panel2", "Panel4", "Panel10", "TabSheet1"}) {
        QCOMPARE(QAccessible::queryAccessibleInterface(f.control<QWidget>(panel))->role(),
                 QAccessible::Grouping);
    }
    QCOMPARE(nameOf("FullEd"), QStringLiteral("Универсальный поиск"));
    QCOMPARE(nameOf("HraspEd"), QStringLiteral("район"));
    QCOMPARE(nameOf("ToolButton7"), QStringLiteral("Переход в детальный режим поиска"));
    // The chooser by what it does, its entry (with the entries' leading blank) as its value.
    QCOMPARE(nameOf("TownBox"), QStringLiteral("Выбор города"));
    QCOMPARE(QAccessible::queryAccessibleInterface(f.control<QWidget>("TownBox"))
                 ->text(QAccessible::Value),
             f.control<QComboBox>("TownBox")->currentText());
    QCOMPARE(QAccessible::queryAccessibleInterface(f.homeTB()->findChild<QLineEdit*>())
                 ->text(QAccessible::Name),
             QStringLiteral("улица"));
}

void WindowOnXServer::tabsReportFocusOnlyWhenFocused() {
    WindowFixture f;
    f.startWithSmallTown();
    QTabBar* bar = f.control<QTabWidget>("HomePage")->tabBar();
    QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(bar);
    const auto focusedTabs = [tabs] {
        QStringList names;
        for (int i = 0; i < tabs->childCount(); ++i) {
            if (tabs->child(i)->role() == QAccessible::PageTab && tabs->child(i)->state().focused) {
                names << tabs->child(i)->text(QAccessible::Name);
            }
        }
        return names;
    };
    QCOMPARE(tabs->child(0)->role(), QAccessible::PageTab);
    QCOMPARE(tabs->child(0)->text(QAccessible::Name), QStringLiteral("Квартирные"));
    QCOMPARE(QApplication::focusWidget(), f.edit("FullEd"));
    QCOMPARE(focusedTabs(), QStringList());
    bar->setFocus();
    QCOMPARE(focusedTabs(), QStringList{bar->tabText(bar->currentIndex())});
}

void WindowOnXServer::eachSearchsCountIsAnnounced() {
    WindowFixture f;
    f.startWithSmallTown();
    f.clickTab(0);
    announced().clear();
    QTRY_VERIFY(QAccessible::isActive());  // the bridge found the accessibility bus
    const auto bridge = QAccessible::installUpdateHandler(&WindowOnXServer::recordNameChange);
    f.edit("FullEd")->setFocus();
    WindowFixture::type(f.edit("FullEd"), QStringLiteral("центр"));
    QTRY_VERIFY(!announced().isEmpty());
    QCOMPARE(announced().last(), QStringLiteral("Выбрано: 2 зап."));
    WindowFixture::type(f.edit("FullEd"), QStringLiteral("ыы"));
    QTRY_COMPARE(announced().last(), QStringLiteral("Записей не найдено"));
    // The same count again is said again.
    announced().clear();
    f.edit("FullEd")->setText(QStringLiteral("центр"));
    QTRY_COMPARE(announced(), QStringList{QStringLiteral("Выбрано: 2 зап.")});
    f.edit("FullEd")->setText(QStringLiteral("центр "));
    QTRY_COMPARE(announced().size(), 2);
    QAccessible::installUpdateHandler(bridge);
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
    f.settle();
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
