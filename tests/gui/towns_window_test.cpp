// The window «Поиск по всем справочникам»: its results against each town searched alone, the
// continuation row and the counters, keys while towns load and while a search runs, and a chosen
// record opened in the main window.

#include <sys/stat.h>

#include <QAccessible>
#include <QCheckBox>
#include <QListWidget>
#include <QTabBar>

#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "search/store_search.h"
#include "search/town_columns.h"
#include "store/loader.h"
#include "window/towns/towns_window.h"
#include "window_fixture.h"

namespace qd {

using test::TestDirectory;
using test::WindowFixture;

namespace {

// Small made-up directories are written to disk and opened by a real main window, and the towns
// window is then driven by keys and clicks and its grids read back as joined text rows. The
// expected rows come from searching each town's table by itself under the merged columns, so most
// queries need no answer written out. Searches and loading run on the event loop, so a test waits
// for the towns counter and for the search to end before it reads a grid. Alpha, Beta and Gamma
// are kept small enough to check by eye, and the generated towns are for limits and long searches.
TestDirectory alpha() {
    TestDirectory d;
    d.residential = {"111111\tИванов Иван\tЛенина\t12\t\t5\tЦентр",
                     "222222\tПетрова Анна\tСадовая\t5\t\t1\tЗаречье"};
    d.organisation = {"555555\tАптека\tСправочная\tЛенина\t3\t\t\tЦентр"};
    return d;
}

// Number, subscriber and flat only.
TestDirectory beta() {
    TestDirectory d;
    // Bits 0, 1 and 5 are set, so a record here has three cells, and the third one belongs to the
    // sixth field. The "12" of Иванова Мария is therefore her flat and not a street, which the
    // merged columns have to respect.
    d.residentialFields = 0b100011;
    d.residential = {"333333\tИванова Мария\t12", "444444\tЛенин Пётр\t7"};
    d.organisation = {"666666\tБанк Ленина\tКасса\tМира\t8\t\t1\tЗаречье"};
    return d;
}

// The pasted record 999999 is not here: it is added after the start and lives only in the main
// window's copy.
TestDirectory gamma() {
    TestDirectory d;
    d.residential = {"777777\tСидоров Иван\tЛенина\t1\t\t\tЦентр"};
    d.organisation = {"888888\tПочта\t\tМира\t2\t\t\t"};
    return d;
}

// Record i gets the number 100000 + i and the name followed by i, so a row found can be traced to
// its place: i = 399 gives 100399 and "Житель 399". Numbers stay six digits long for any count up
// to 900000.
TestDirectory residents(const QString& name, int count) {
    TestDirectory d;
    for (int i = 0; i < count; ++i) {
        d.residential
            << QStringLiteral("%1\t%2 %3\tУлица\t1\t\t\t").arg(100000 + i).arg(name).arg(i);
    }
    return d;
}

QStringList gridRows(const StringGrid* grid) {
    QStringList rows;
    for (int row = 1; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int col = 1; col < grid->colCount(); ++col) {
            cells << WindowFixture::cell(grid, col, row);
        }
        if (grid->record(row)) {
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The shared pointer keeps the directory alive while its table is searched and its record texts
// are read. The name is what is expected in the grid's first column.
struct Town {
    QString name;
    std::shared_ptr<const Directory> directory;
};

// What each town's own search lists, town after town, under the columns of all of them.
QStringList singleTownRows(const std::vector<Town>& towns, TableKind kind, const QString& query) {
    TownList list;
    for (const Town& town : towns) {
        list.push_back(town.directory);
    }
    // The fields are worked out from all the towns at once and not town by town. Beta has no
    // streets, yet its rows need an empty street cell to line up with Alpha's.
    const std::vector<int> fields = townFields(kind, list);
    QStringList rows;
    for (const Town& town : towns) {
        const Table& table = town.directory->table(kind);
        // A new cache for each town, so nothing kept from one table's search can reach the next
        // one.
        SearchCache cache;
        SearchResults found;
        searchTable(table, cache, buildUniversalPattern(toCp1251(query)), SearchMode::Universal,
                    found);
        for (const std::uint32_t position : found.positions) {
            QStringList cells{town.name};
            for (const std::string_view cell :
                 townRecordCells(table, table.store.recordAt(position)->text, fields)) {
                cells << fromCp1251(cell);
            }
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

}  // namespace

class TownsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Called before each test function, with cleanup after it, so folder, settings, clipboard and
    // scripted answers do not pass from one test to the next.
    void init() { m_f = std::make_unique<WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void resultsAreTheSingleTownSearchesTogether();
    void entriesThatAreNoFilesAreNamedNotSearched();
    void limitSpansTownsWithTheContinuationRow();
    void keysWhileTownsLoadAndWhileASearchRuns();
    void chosenRecordOpensItsTownInTheMainWindow();
    void everyControlIsNamedAndReachedByTab();

private:
    // Gamma is current and holds an unsaved record; Alpha, Beta and a damaged file lie beside it.
    void startWithThreeTowns() {
        m_f->addDirectory(QStringLiteral("Альфа"), alpha());
        m_f->addDirectory(QStringLiteral("Бета"), beta());
        m_f->addDirectory(QStringLiteral("Гамма"), gamma());
        QFile damaged(m_f->folder().filePath(QStringLiteral("Дефект.qd")));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(300, 'Z'));
        damaged.close();
        m_f->settings.setText(QStringLiteral("LastBase"), QStringLiteral("Гамма"));
        m_f->start();
        m_f->clipboard.setText(
            test::pasteText({QStringLiteral("999999\tИванов Новый\tЛенина\t9\t\t\t")}));
        m_f->run("AcPaste");
        QVERIFY(m_f->control<QAction>("AcSave")->isEnabled());
    }

    // Goes through the main window's shortcut, as a user would, and gives null if no towns window
    // came of it. The wait lets keyboard focus settle in the new window; it also turns the event
    // loop, so towns may already be arriving when this returns.
    TownsWindow* open() {
        m_f->key(Qt::Key_F, Qt::ControlModifier);
        auto* window = m_f->window->findChild<TownsWindow*>(QStringLiteral("TownsForm"));
        if (window != nullptr) {
            window->activateWindow();
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(window);
        }
        return window;
    }

    // The counter is awaited first because each arriving town searches again: a search that is
    // idle between two arrivals would otherwise pass for the last one.
    static void awaitTowns(TownsWindow* window, const QString& counter) {
        QTRY_COMPARE(window->findChild<QLabel*>(QStringLiteral("TownsCounter"))->text(), counter);
        QTRY_VERIFY(!window->searchRunning());
    }

    static StringGrid* grid(TownsWindow* window, TableKind kind) {
        return window->findChild<StringGrid*>(kind == TableKind::Residential ? "TownsHomeTB"
                                                                             : "TownsOrgTb");
    }

    // Reads the file anew, so changes not saved in the main window are not in the result.
    std::shared_ptr<const Directory> loaded(const char* name) const {
        LoadResult result =
            loadDirectory(m_f->folder().filePath(QString::fromUtf8(name) + ".qd").toStdString());
        return std::move(result.directory);
    }

    std::unique_ptr<WindowFixture> m_f;
};

void TownsWindowTest::resultsAreTheSingleTownSearchesTogether() {
    startWithThreeTowns();
    TownsWindow* window = open();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    awaitTowns(window, QStringLiteral("3 из 4 справочников"));
    auto* failures = window->findChild<QListWidget*>(QStringLiteral("TownsFailures"));
    QTRY_COMPARE(failures->count(), 1);  // the damaged town may be reported after the others
    QVERIFY(failures->item(0)->text().startsWith(QStringLiteral("Дефект: ")));

    // The order is the one the window lists towns in, since rows are compared in sequence. Gamma
    // is taken from the window because a copy read from disk would lack the pasted record.
    const std::vector<Town> towns{{"Альфа", loaded("Альфа")},
                                  {"Бета", loaded("Бета")},
                                  {"Гамма", window->towns().towns()[2]}};
    QVERIFY(towns[2].directory.get() == m_f->window->directory());  // shared, not loaded again
    auto* line = window->findChild<QLineEdit*>(QStringLiteral("TownsSearchEd"));
    const QStringList queries{"",       "иванов", "ленина", "ленин$",    "12",
                              "bdfyjd", "ив?н",   "мира",   "нет такого"};
    for (const QString& query : queries) {
        // The query is typed key by key, so searches for its beginnings may be started and
        // replaced on the way. Only the grid left after the last one is compared.
        line->setFocus();
        line->clear();
        WindowFixture::type(line, query);
        QTRY_VERIFY(!window->searchRunning());
        for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
            QCOMPARE(gridRows(grid(window, kind)), singleTownRows(towns, kind, query));
        }
    }
    // Beta's flat lies under the flat caption, its street is empty; Gamma's unsaved record counts.
    line->setText(QStringLiteral("иванов"));
    QTRY_VERIFY(!window->searchRunning());
    StringGrid* residents = grid(window, TableKind::Residential);
    QCOMPARE(WindowFixture::cell(residents, 1, 0), QStringLiteral("Город"));
    // Column 1 is the town and the fields follow from column 2, so the flat, the sixth field,
    // falls in column 7.
    QCOMPARE(WindowFixture::cell(residents, 7, 0), QStringLiteral("кв."));
    QCOMPARE(gridRows(residents), (QStringList{"Альфа|111111|Иванов Иван|Ленина|12||5|Центр",
                                               "Бета|333333|Иванова Мария||||12|",
                                               "Гамма|999999|Иванов Новый|Ленина|9|||"}));
    QCOMPARE(window->findChild<QLabel*>("TownsRecordCounter")->text(), QStringLiteral("3 зап."));
}

void TownsWindowTest::limitSpansTownsWithTheContinuationRow() {
    m_f->addDirectory(QStringLiteral("Первый"), residents(QStringLiteral("Житель"), 600));
    m_f->addDirectory(QStringLiteral("Второй"), residents(QStringLiteral("Житель"), 600));
    m_f->start();
    TownsWindow* window = open();
    awaitTowns(window, QStringLiteral("2 из 2 справочников"));
    window->findChild<QLineEdit*>("TownsSearchEd")->setText(QStringLiteral("житель"));
    QTRY_VERIFY(!window->searchRunning());
    StringGrid* residents = grid(window, TableKind::Residential);
    // The captions, 1000 records and the continuation row. The two towns have 1200 matches between
    // them, so the limit is reached inside the second one.
    QCOMPARE(residents->rowCount(), 1 + 1000 + 1);
    // The chooser's order: Второй before Первый.
    QCOMPARE(WindowFixture::cell(residents, 1, 600), QStringLiteral("Второй"));
    QCOMPARE(WindowFixture::cell(residents, 1, 601), QStringLiteral("Первый"));
    // Второй fills rows 1 to 600 and Первый starts at row 601 with resident 0, so row 1000 holds
    // resident 1000 - 601 = 399.
    QCOMPARE(WindowFixture::cell(residents, 3, 1000), QStringLiteral("Житель 399"));
    for (int col = 1; col < residents->colCount(); ++col) {
        QCOMPARE(WindowFixture::cell(residents, col, 1001), QStringLiteral(". . . . ."));
    }
    QCOMPARE(window->findChild<QLabel*>("TownsRecordCounter")->text(),
             QStringLiteral("более 1000 зап."));
    // Neither town has organisations, so the counter must follow the page shown and not keep the
    // residents' figure.
    window->findChild<QTabWidget*>("TownsPages")->setCurrentIndex(1);
    QVERIFY(window->findChild<QLabel*>("TownsRecordCounter")->text().isEmpty());
}

// Towns arrive on later turns of the event loop: the first keys search the current town alone,
// and each arrival searches again. A key typed while a long search runs starts it over.
void TownsWindowTest::keysWhileTownsLoadAndWhileASearchRuns() {
    m_f->addDirectory(QStringLiteral("Большой"), residents(QStringLiteral("Житель"), 60000));
    m_f->addDirectory(QStringLiteral("Малый"), residents(QStringLiteral("Житель"), 3));
    m_f->settings.setText(QStringLiteral("LastBase"), QStringLiteral("Малый"));
    m_f->start();
    // The action is triggered directly instead of through open(), whose wait would turn the event
    // loop and let the big town in before the counter is checked.
    m_f->control<QAction>("AcTowns")->trigger();
    auto* window = m_f->window->findChild<TownsWindow*>(QStringLiteral("TownsForm"));
    QVERIFY(window != nullptr);
    auto* line = window->findChild<QLineEdit*>("TownsSearchEd");
    auto* counter = window->findChild<QLabel*>("TownsCounter");
    QCOMPARE(counter->text(), QStringLiteral("1 из 2 справочников"));
    WindowFixture::type(line, QStringLiteral("житель 2"));
    StringGrid* residents = grid(window, TableKind::Residential);
    // The search may or may not be finished at this point, and both are right. If it is, only the
    // current town with residents 0 to 2 has been searched, so there is a single row.
    if (!window->searchRunning()) {  // listed within the first slice
        QCOMPARE(gridRows(residents), QStringList{"Малый|100002|Житель 2|Улица|1|||"});
    }
    awaitTowns(window, QStringLiteral("2 из 2 справочников"));
    // Names beginning with "Житель 2" alone number 1 + 10 + 100 + 1000 + 10000 = 11111, far over
    // the limit.
    QCOMPARE(residents->rowCount(), 1 + 1000 + 1);  // the big town's 2, 12, 20..29, ...
    // Both towns have a 100002 "Житель 2"; only the town column shows that the big town now comes
    // first.
    QCOMPARE(gridRows(residents).first(), QStringLiteral("Большой|100002|Житель 2|Улица|1|||"));

    // Posted before the text is set, so the key is already waiting in the queue when the search
    // starts. The queue takes ownership of the event.
    QCoreApplication::postEvent(line, new QKeyEvent(QEvent::KeyPress, 0, {}, QStringLiteral("1")));
    line->setText(QStringLiteral("житель 59998"));  // walks the big store; "1" arrives meanwhile
    QCoreApplication::processEvents();
    QCOMPARE(line->text(), QStringLiteral("житель 599981"));
    // Removing the extra digit brings back a query with one answer, resident 59998 with number
    // 100000 + 59998 = 159998. Rows left by the abandoned searches would show up in this
    // comparison.
    QTest::keyClick(line, Qt::Key_Backspace);
    QTRY_COMPARE(gridRows(residents), QStringList{"Большой|159998|Житель 59998|Улица|1|||"});
}

void TownsWindowTest::chosenRecordOpensItsTownInTheMainWindow() {
    startWithThreeTowns();
    TownsWindow* window = open();
    awaitTowns(window, QStringLiteral("3 из 4 справочников"));
    auto* line = window->findChild<QLineEdit*>("TownsSearchEd");

    // A record of the current town: no question, the record alone is listed and current.
    line->setText(QStringLiteral("новый"));
    QTRY_VERIFY(!window->searchRunning());
    StringGrid* residents = grid(window, TableKind::Residential);
    residents->setFocus();
    QTest::keyClick(residents, Qt::Key_Return);
    QVERIFY(m_f->boxes.shown().empty());
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Гамма"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Иванов Новый"});
    QCOMPARE(m_f->counter(), QStringLiteral("1 зап."));
    // The search shows what lists the record: its number.
    QCOMPARE(m_f->edit("FullEd")->text(), WindowFixture::cell(m_f->homeTB(), 1, 1));

    // Another town's organisation: the save question first (answered No), then the switch.
    line->setText(QStringLiteral("касса"));
    QTRY_VERIFY(!window->searchRunning());
    window->findChild<QTabWidget*>("TownsPages")->setCurrentIndex(1);
    StringGrid* organisations = grid(window, TableKind::Organisation);
    QCOMPARE(WindowFixture::cell(organisations, 1, 1), QStringLiteral("Бета"));
    m_f->boxes.answerNext(Answer::No);
    QTest::mouseDClick(organisations->viewport(), Qt::LeftButton, {},
                       organisations->cellRect(3, 1).center());
    m_f->settle();
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{1});
    QCOMPARE(m_f->boxes.shown()[0].kind, BoxKind::ConfirmOrCancel);
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Бета"));
    QCOMPARE(m_f->activeTab(), 1);
    QCOMPARE(WindowFixture::column(m_f->orgTb(), 2), QStringList{"Банк Ленина"});
    QCOMPARE(m_f->orgTb()->row(), 1);
    QCOMPARE(m_f->edit("FullEd")->text(), WindowFixture::cell(m_f->orgTb(), 1, 1));
    m_f->edit("FullEd")->setText(m_f->edit("FullEd")->text() + QLatin1Char(' '));  // searched again
    QCOMPARE(WindowFixture::column(m_f->orgTb(), 2), QStringList{"Банк Ленина"});

    // Beta is now shared; Gamma's changes were given up, so it is searched as its file holds it.
    QCOMPARE(window->towns().towns()[1].get(), m_f->window->directory());
    awaitTowns(window, QStringLiteral("3 из 4 справочников"));
    line->setText(QStringLiteral("ленина"));
    QTRY_VERIFY(!window->searchRunning());
    const std::vector<Town> towns{{"Альфа", loaded("Альфа")},
                                  {"Бета", window->towns().towns()[1]},
                                  {"Гамма", loaded("Гамма")}};
    QCOMPARE(gridRows(residents), singleTownRows(towns, TableKind::Residential, "ленина"));
    QVERIFY(!gridRows(residents).join(' ').contains(QStringLiteral("Новый")));
}

// Tab goes round the search line, the tabs, the grid, the list of towns not loaded and the
// server's choice, each named for a screen reader; Esc closes the window.
void TownsWindowTest::everyControlIsNamedAndReachedByTab() {
    startWithThreeTowns();
    TownsWindow* window = open();
    awaitTowns(window, QStringLiteral("3 из 4 справочников"));
    // The damaged town's failure may come after the counter has counted the others.
    QTRY_VERIFY(window->findChild<QListWidget*>("TownsFailures")->isVisible());
    auto* line = window->findChild<QLineEdit*>("TownsSearchEd");
    QCOMPARE(QApplication::focusWidget(), line);
    QList<QWidget*> reached;
    do {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus != nullptr && focus->window() == window);
        QAccessibleInterface* named = QAccessible::queryAccessibleInterface(focus);
        QVERIFY2(named != nullptr && !named->text(QAccessible::Name).isEmpty(),
                 qPrintable(focus->objectName()));
        reached << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    } while (QApplication::focusWidget() != line && reached.size() < 10);
    QList<QWidget*> expected{line, window->findChild<QTabBar*>(),
                             grid(window, TableKind::Residential),
                             window->findChild<QListWidget*>("TownsFailures")};
    if (auto* server = window->findChild<QCheckBox*>("TownsServerCb")) {  // built with the server
        expected << server << window->findChild<QLineEdit*>("TownsServerEd");
    }
    QCOMPARE(reached, expected);
    // Its key from the key table closes it from any control.
    QVERIFY(window->isVisible());
    QTest::keyClick(grid(window, TableKind::Residential), Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

// A folder or a FIFO named like a directory file could only fail or hang when opened: the chooser
// leaves it out, and the all-towns window says so.
void TownsWindowTest::entriesThatAreNoFilesAreNamedNotSearched() {
    m_f->addDirectory(QStringLiteral("Альфа"), alpha());
    QVERIFY(m_f->folder().mkdir(QStringLiteral("Пруд.qd")));
    const QByteArray fifo = m_f->folder().filePath(QStringLiteral("Канал.qd")).toLocal8Bit();
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    m_f->start();
    QCOMPARE(m_f->townBox()->count(), 1);
    TownsWindow* window = open();
    awaitTowns(window, QStringLiteral("1 из 1 справочника"));
    auto* failures = window->findChild<QListWidget*>(QStringLiteral("TownsFailures"));
    QStringList named;
    for (int row = 0; row < failures->count(); ++row) {
        named << failures->item(row)->text();
    }
    named.sort();
    QCOMPARE(named, (QStringList{QStringLiteral("Канал.qd: это не обычный файл, он пропущен."),
                                 QStringLiteral("Пруд.qd: это не обычный файл, он пропущен.")}));
}

}  // namespace qd

QTEST_MAIN(qd::TownsWindowTest)
#include "towns_window_test.moc"
