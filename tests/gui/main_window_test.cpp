/*
 * Checks a freshly built main window: its control names, pages, layout under several font sizes,
 * texts, actions, menu and keys. Controls are looked up by object name, which makes those names
 * part of what the tests hold fixed. Field labels and edits are compared with the field tables and
 * shortcuts with the key table, so a change in a table has to reach the window as well. QtTest
 * calls init() and cleanup() around each test function and each data row, so a state changed by
 * one does not reach the next.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <algorithm>

#include "store/field_tables.h"
#include "window/main/main_window.h"
#include "window/platform/key_sequences.h"
#include "window/platform/key_table.h"
#include "window/platform/string_grid.h"

namespace qd {
namespace {

// Expected properties of one action. An empty shortcut is compared too, so it states that the
// action has none.
struct ActionFacts {
    const char* name;
    const char* caption;
    const char* hint;  // nullptr: not checked
    QKeySequence shortcut;
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<MainWindow>(); }
    void cleanup() { m_window.reset(); }

    void everyControlIsNamed();
    void pages();
    void controlsFollowTheFace_data();
    void controlsFollowTheFace();
    void detailSearchPanels();
    void searchStripAndTools();
    void actions();
    void popupMenuItemsInOrder();
    void menuItemsFollowTheirActions();
    void everyKeyComesFromTheKeyTable();

private:
    template <class T>
    T* control(const char* name) const {
        // The search goes through the whole tree below the window. A missing name ends the program
        // at once, so callers may use the result without testing it for null.
        T* found = m_window->findChild<T*>(name);
        if (found == nullptr) {
            qFatal("no control %s", name);
        }
        return found;
    }

    // Owned by the test and built anew in init(). controlsFollowTheFace() replaces it with a
    // window made under another font.
    std::unique_ptr<MainWindow> m_window;
};

void MainWindowTest::everyControlIsNamed() {
    QStringList names{"HomePage",    "TabSheet1",   "TabSheet2",   "HomeTB",      "OrgTb",
                      "Panel1",      "Panel2",      "Panel3",      "Panel4",      "Panel5",
                      "Panel6",      "Panel9",      "Panel10",     "Label12",     "Label14",
                      "Label16",     "FullEd",      "TownBox",     "ToolBar1",    "ToolBar2",
                      "ToolButton1", "ToolButton2", "ToolButton3", "ToolButton5", "ToolButton6",
                      "ToolButton7", "ToolButton8", "AcSave",      "AcAdd",       "AcDelete",
                      "AcCopy",      "AcPaste",     "AcSaveWide",  "AcOptimize",  "AcHelp",
                      "AcExit",      "PopupMenu1"};
    // N18 to N20 are not in this list; popupMenuItemsInOrder() looks for them in the menu.
    for (int n = 1; n <= 17; ++n) {
        names << QStringLiteral("N%1").arg(n);
    }
    for (TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        for (const FieldDescriptor& field : fieldDescriptors(table)) {
            names << QString::fromUtf8(field.labelName.data(), field.labelName.size())
                  << QString::fromUtf8(field.editName.data(), field.editName.size());
        }
    }
    // Guards the list itself: 37 names written out, 17 menu items, and a label and an edit for
    // each of 15 fields, 84 in all. A field added to a table changes the sum.
    QCOMPARE(names.size(), 37 + 17 + 30);
    for (const QString& name : names) {
        // Exactly one object may bear a name. With two, a lookup by name would return whichever is
        // found first.
        QVERIFY2(m_window->findChildren<QObject*>(name).size() == 1, qPrintable(name));
    }
}

void MainWindowTest::pages() {
    const auto* pages = control<QTabWidget>("HomePage");
    QCOMPARE(pages->count(), 2);
    // The residential caption reads as it is, on a tab as wide as 47 blanks before it would be:
    // it shows right of the chooser that covers the tab's start.
    QCOMPARE(pages->tabText(0), QStringLiteral("Квартирные"));
    QVERIFY(
        pages->tabBar()->tabRect(0).width() >=
        pages->fontMetrics().horizontalAdvance(QString(47, ' ') + QStringLiteral("Квартирные")));
    QCOMPARE(pages->tabText(1), QStringLiteral("Организации"));
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("TabSheet2"));
    QCOMPARE(pages->tabPosition(), QTabWidget::South);
    for (const char* name : {"HomeTB", "OrgTb"}) {
        const auto* grid = control<StringGrid>(name);
        // The grids have their menu, options and row height already while they are still hidden.
        QVERIFY(grid->isHidden());
        QVERIFY(grid->defaultRowHeight() >= 18);
        QCOMPARE(grid->popupMenu(), control<QMenu>("PopupMenu1"));
        QVERIFY(grid->testOption(StringGrid::Option::Editing));
    }
    QCOMPARE(control<StringGrid>("HomeTB")->parentWidget(), control<QWidget>("TabSheet1"));
    QCOMPARE(control<StringGrid>("OrgTb")->parentWidget(), control<QWidget>("TabSheet2"));
    QVERIFY(m_window->width() >= MainWindow::kDesignSize.width());
    QVERIFY(m_window->height() >= MainWindow::kDesignSize.height());
}

void MainWindowTest::controlsFollowTheFace_data() {
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("atMinimum");
    // The size is read at run time, so these two rows follow the machine the test runs on.
    const int desktops = QApplication::font().pointSize();
    QTest::newRow("small") << 6 << false;
    QTest::newRow("the desktop's") << desktops << false;
    QTest::newRow("the desktop's at the minimum size") << desktops << true;
    QTest::newRow("large") << 16 << false;
}

// The fault seen: every control kept its 8-point place, so a larger face cut texts and laid
// controls over one another.
void MainWindowTest::controlsFollowTheFace() {
    QFETCH(int, pointSize);
    QFETCH(bool, atMinimum);
    const QFont before = QApplication::font();
    QFont face = before;
    face.setPointSize(pointSize);
    // The face has to be in force while the window is built, since its layout is checked against
    // that face. The former font is put back at once, so that the windows of later rows are not
    // built with this one.
    QApplication::setFont(face);
    m_window = std::make_unique<MainWindow>();
    QApplication::setFont(before);
    m_window->show();
    if (atMinimum) {
        // Qt raises a requested size to the minimum, so asking for one pixel gives the smallest
        // size the window allows.
        m_window->resize(1, 1);
        QCOMPARE(m_window->size(), m_window->minimumSize());
    }
    const QFontMetrics metrics(face);
    QFont bold = face;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);

    // The controls have different parents, so their places are mapped to window coordinates before
    // they are compared.
    const auto place = [this](const char* name) {
        const auto* widget = control<QWidget>(name);
        return QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
    };
    // A failed check inside this lambda leaves only the lambda. The failure is recorded and the
    // checks after the call still run.
    const auto fitsItsText = [&](const char* name, const QString& text, const QFontMetrics& m) {
        const QRect at = place(name);
        QVERIFY2(m.horizontalAdvance(text) <= at.width() && m.height() <= at.height(), name);
    };
    fitsItsText("Label16", QStringLiteral("Универсальный поиск"), metrics);
    fitsItsText("Label14", QStringLiteral("Выбрано:"), metrics);
    // Measured in bold, which is wider than the plain face, and with the longest kind of text
    // expected here.
    fitsItsText("Label12", QStringLiteral("более 1000 зап."), boldMetrics);
    QVERIFY(place("FullEd").height() >= control<QWidget>("FullEd")->minimumSizeHint().height());
    QVERIFY(place("TownBox").height() >= boldMetrics.height() + 4);
    for (const char* name : {"HomeTB", "OrgTb"}) {
        QVERIFY(control<StringGrid>(name)->defaultRowHeight() >= metrics.height() + 4);
    }
    // Side by side, left to right, without overlapping.
    const std::vector<std::vector<const char*>> rows{{"Label16", "FullEd", "Panel10"},
                                                     {"Panel5", "Panel4"},
                                                     {"ToolBar1", "Label12", "ToolBar2"}};
    for (const auto& row : rows) {
        for (std::size_t i = 1; i < row.size(); ++i) {
            // QRect::right() is the last column inside the rectangle. A control at 0 with width
            // 100 ends at 99, so a neighbour starting at 100 passes and one starting at 99
            // overlaps.
            QVERIFY2(place(row[i - 1]).right() < place(row[i]).left(), row[i]);
        }
    }
    // The search strip above the bottom row, and the tabs between the chooser and the tools.
    QVERIFY(place("Panel6").bottom() < place("Panel4").top());
    const auto* bar = control<QTabWidget>("HomePage")->tabBar();
    // tabRect() is in the coordinates of the tab bar and needs mapping before it can be compared
    // with place().
    const QRect organisationTab(bar->mapTo(m_window.get(), bar->tabRect(1).topLeft()),
                                bar->tabRect(1).size());
    QVERIFY(organisationTab.right() < place("Panel4").left());
    QVERIFY(organisationTab.height() <= place("Panel4").height() + 3);
    // The pages end where the strip does, so that nothing beneath it shows above the tab row.
    QCOMPARE(bar->mapTo(m_window.get(), QPoint(0, 0)).y(), place("Panel6").bottom() + 1);
    // However small the window is made, the controls at its right and bottom edges stay in it.
    for (const char* name : {"FullEd", "Panel10", "ToolBar2"}) {
        // Checked in the minimum-size row only; in the others the first operand is already true.
        QVERIFY2(!atMinimum || m_window->rect().contains(place(name)), name);
    }
}

// Labels and edits of every field, with the captions of the field table, hidden until a
// directory is loaded.
void MainWindowTest::detailSearchPanels() {
    const std::pair<TableKind, const char*> panels[] = {{TableKind::Residential, "Panel2"},
                                                        {TableKind::Organisation, "Panel1"}};
    for (const auto& [table, panelName] : panels) {
        const auto* panel = control<QWidget>(panelName);
        // Disabling the panel and hiding the fields are separate states, and both have to hold
        // before a directory is loaded.
        QVERIFY(!panel->isEnabled());
        for (const FieldDescriptor& field : fieldDescriptors(table)) {
            // The temporary string supplies the terminating null that control() needs and lives
            // until the end of this statement.
            const auto* label = control<QLabel>(std::string(field.labelName).c_str());
            const auto* edit = control<QLineEdit>(std::string(field.editName).c_str());
            QCOMPARE(label->text().toStdString(), std::string(field.labelCaption));
            QCOMPARE(label->parentWidget(), panel);
            QCOMPARE(edit->parentWidget(), panel);
            // Reads the flag of the label itself. isVisible() would prove nothing here, because
            // the window has not been shown.
            QVERIFY(label->isHidden());
            QVERIFY(edit->isHidden());
        }
    }
}

void MainWindowTest::searchStripAndTools() {
    QCOMPARE(control<QLabel>("Label16")->text(), QStringLiteral("Универсальный поиск"));
    QCOMPARE(control<QLineEdit>("FullEd")->toolTip(),
             QStringLiteral("Введите набор ключевых слов по любым полям. Учитывается порядок "
                            "следования. Разделитель пробел."));
    QCOMPARE(control<QToolButton>("ToolButton5")->toolTip(),
             QStringLiteral("Переход в универсальный режим поиска (F12)"));
    QCOMPARE(control<QToolButton>("ToolButton7")->toolTip(),
             QStringLiteral("Переход в детальный режим поиска (F12)"));
    QCOMPARE(control<QComboBox>("TownBox")->toolTip(), QStringLiteral("Выбор города"));
    QVERIFY(!control<QComboBox>("TownBox")->isEditable());
    QCOMPARE(control<QLabel>("Label14")->text(), QStringLiteral("Выбрано:"));
    QVERIFY(control<QLabel>("Label12")->toolTip().isEmpty());  // only past the limit
    // The button and the grids share one menu object, so a change to the menu shows in both
    // places.
    QCOMPARE(control<QToolButton>("ToolButton3")->menu(), control<QMenu>("PopupMenu1"));
    QCOMPARE(control<QToolButton>("ToolButton3")->toolTip(), QStringLiteral("Меню"));
    const std::pair<const char*, const char*> buttons[] = {{"ToolButton1", "AcAdd"},
                                                           {"ToolButton2", "AcDelete"},
                                                           {"ToolButton6", "AcHelp"},
                                                           {"ToolButton8", "AcExit"}};
    for (const auto& [button, action] : buttons) {
        // As default action, the action gives the button its text, hint and enabled state and is
        // triggered by a click.
        QCOMPARE(control<QToolButton>(button)->defaultAction(), control<QAction>(action));
    }

    // Panel10 lies over Panel9, so the button shown offers the other mode.
    const QList<QObject*> stack = m_window->children();
    QVERIFY(stack.indexOf(control<QWidget>("Panel10")) > stack.indexOf(control<QWidget>("Panel9")));
    QCOMPARE(control<QWidget>("Panel10")->geometry(), control<QWidget>("Panel9")->geometry());
}

void MainWindowTest::actions() {
    const ActionFacts facts[] = {
        {"AcSave", "Сохранить изменения", nullptr, QKeySequence::Save},
        {"AcAdd", "Добавить запись", "Добавить запись в справочник",
         QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"AcDelete", "Удалить запись", "Удалить текущую строку из справочника",
         QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"AcCopy",
         "Копировать результат выборки в буфер обмена",
         "Содержимое выборки помещаются в буфер обмена",
         {}},
        {"AcPaste",
         "Вставить записи из буфера обмена",
         "Вставка в базу записей из буфера обмена Windows",
         {}},
        {"AcSaveWide", "Запомнить новую ширину столбцов", "Вписать в базу ширину столбцов", {}},
        {"AcOptimize", "Оптимизировать базу", nullptr, {}},
        {"AcHelp", "Информация", "Информация", {}},
        {"AcExit", "&Выход", "Завершить работу с программой", QKeySequence(Qt::Key_F10)},
        {"AcTowns", "Поиск по всем справочникам", "Искать во всех справочниках сразу",
         QKeySequence(Qt::CTRL | Qt::Key_F)},
    };
    for (const ActionFacts& fact : facts) {
        const auto* action = control<QAction>(fact.name);
        QCOMPARE(action->text(), QString::fromUtf8(fact.caption));
        // Without an expected hint the tool tip is left unchecked.
        if (fact.hint != nullptr) {
            QCOMPARE(action->toolTip(), QString::fromUtf8(fact.hint));
        }
        QCOMPARE(action->shortcut(), fact.shortcut);
        // A shortcut works only once its action has been added to a widget. Being a child of the
        // window, which is what control() finds, is not enough.
        QVERIFY2(m_window->actions().contains(action), fact.name);
    }
    // A new window has nothing to save.
    QVERIFY(!control<QAction>("AcSave")->isEnabled());
}

void MainWindowTest::popupMenuItemsInOrder() {
    QStringList order;
    for (const QAction* item : control<QMenu>("PopupMenu1")->actions()) {
        order << item->objectName();
    }
    // The order on screen is compared in full, so a new item has to be entered here at its place.
    // The numbers in the names do not follow that order.
    QCOMPARE(order,
             QStringList({"N3",  "N6",  "N1", "N2",  "N4",  "N9",  "N14", "N18", "N19", "N10",
                          "N15", "N20", "N5", "N12", "N16", "N17", "N13", "N11", "N7",  "N8"}));
    for (const char* separator : {"N6", "N10", "N13", "N7"}) {
        QVERIFY(control<QAction>(separator)->isSeparator());
    }
    QCOMPARE(control<QAction>("N3")->text(), QStringLiteral("Набрать номер"));
    QCOMPARE(control<QAction>("N4")->text(), QStringLiteral("Копировать строку в буфер обмена"));
    QCOMPARE(control<QAction>("N4")->toolTip(),
             QStringLiteral("Данные текущего абонента помещаются в буфер обмена"));
    QCOMPARE(control<QAction>("N15")->text(), QStringLiteral("Создать новый справочник..."));
    QCOMPARE(control<QAction>("N12")->text(),
             QStringLiteral("Восстановить исходное состояние базы"));
    QCOMPARE(control<QAction>("N11")->text(), QStringLiteral("Выделение строк таблицы цветом"));
    QVERIFY(control<QAction>("N11")->isCheckable());
    // Hidden, yet still present in the order above.
    QVERIFY(!control<QAction>("N11")->isVisible());
    QVERIFY(!control<QAction>("N10")->isVisible());
}

void MainWindowTest::menuItemsFollowTheirActions() {
    const std::pair<const char*, const char*> links[] = {
        {"N1", "AcAdd"},         {"N2", "AcDelete"},    {"N9", "AcCopy"},      {"N14", "AcPaste"},
        {"N5", "AcSave"},        {"N16", "AcSaveWide"}, {"N17", "AcOptimize"}, {"N8", "AcHelp"},
        {"N19", "AcSortColumn"}, {"N20", "AcOpen"}};
    for (const auto& [itemName, actionName] : links) {
        auto* item = control<QAction>(itemName);
        auto* action = control<QAction>(actionName);
        QCOMPARE(item->text(), action->text());
        QCOMPARE(item->isEnabled(), action->isEnabled());
        // Flips the state whichever way it stood, so the link is tested both for actions that
        // start enabled and for those that start disabled.
        action->setEnabled(!action->isEnabled());
        QCOMPARE(item->isEnabled(), action->isEnabled());
        // The item's own state may differ until the action changes again.
        item->setEnabled(!item->isEnabled());
        QVERIFY(item->isEnabled() != action->isEnabled());

        // Both need enabling. AcSave starts disabled, so by now it is enabled and its item is not;
        // enabling the action again changes nothing and sends no signal, which leaves the item
        // disabled. A disabled item would not trigger.
        action->setEnabled(true);
        item->setEnabled(true);
        QSignalSpy triggered(action, &QAction::triggered);
        item->trigger();
        // Exactly one signal: none would mean that the item is not linked, two that it is linked
        // twice.
        QCOMPARE(triggered.count(), 1);
    }
}

// The window answers exactly the keys its table lists, so the information window lists them all.
void MainWindowTest::everyKeyComesFromTheKeyTable() {
    QList<QKeySequence> answered;
    for (const QAction* action : m_window->actions()) {
        // Takes the alternative shortcuts as well as the first one, since the window answers them
        // all.
        for (const QKeySequence& key : action->shortcuts()) {
            if (!key.isEmpty()) {
                answered << key;
            }
        }
    }
    // Keys bound without an action are QShortcut objects somewhere below the window.
    for (const QShortcut* shortcut : m_window->findChildren<QShortcut*>()) {
        answered << shortcut->key();
    }
    QList<QKeySequence> listed;
    for (const WindowKey& key : windowKeys()) {
        // A row without a command is there to be read and has no action or shortcut of its own to
        // compare with.
        if (!key.command.empty() && key.command != "CloseTowns") {  // the all-towns window's
            listed << keySequencesOf(key.keys);
        }
    }
    const auto sorted = [](QList<QKeySequence> keys) {
        std::sort(keys.begin(), keys.end());
        return keys;
    };
    // Sorted lists are compared rather than sets, so a key bound twice in the window but listed
    // once also fails.
    QCOMPARE(sorted(answered), sorted(listed));
}

}  // namespace qd

QTEST_MAIN(qd::MainWindowTest)
#include "main_window_test.moc"
