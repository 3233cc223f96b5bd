// The window «Поиск по всем справочникам» searching a directory server: typed letter by letter it
// lists what it lists over the folder of the published files; a keystroke cancels the query
// before it; a server that refuses, a wrong database and a server stopped mid-session are said
// in the window, which stays usable. Run by towns_server_test.sh, which starts the server.

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "server/connection.h"
#include "server/publication.h"
#include "server/town_copy.h"
#include "store/loader.h"
#include "window/towns/towns_window.h"
#include "window_fixture.h"

namespace qd {

using test::TestDirectory;
using test::WindowFixture;

namespace {

// This bounds only waits that go wrong, since qWaitFor and the QTRY macros return as soon as their
// condition holds. The closing test also uses it as the upper limit for a close that must not wait
// for a statement timeout.
constexpr int kAnswerWait = 20000;  // milliseconds: far beyond a connect or statement timeout
// operatorServer() puts this name into the connection string and heldQuery() looks for it in
// pg_stat_activity. That tells the window's sessions from the test's own locker and watcher. If
// the two uses differed, the waits for a held query would run out.
const QString kApplication = QStringLiteral("qd_window_test");

// An unset variable gives an empty string, which initTestCase() relies on to tell that no server
// was set up.
QString environment(const char* name) {
    return QString::fromLocal8Bit(std::getenv(name));
}

// Fields are separated by tabs, and two tabs in a row leave a field empty. Keep three residential
// records: aCopiedTownIsItsFile() damages those with seq 0, 1 and 2. «Аптека» must stay in this
// town alone, as the refusals test expects it on the first row.
TestDirectory alpha() {
    TestDirectory d;
    d.residential = {"111111\tИванов Иван\tЛенина\t12\t\t5\tЦентр",
                     "222222\tПетрова Анна\tСадовая\t5\t\t1\tЗаречье",
                     "222223\tЁлкин Фёдор\tЛенина\t7\tа\t3\tЦентр"};
    d.organisation = {"555555\tАптека\tСправочная\tЛенина\t3\t\t\tЦентр"};
    return d;
}

// Number, subscriber and flat only.
TestDirectory beta() {
    TestDirectory d;
    // Bit n stands for column n of the seven-column row alpha() writes. Bits 0, 1 and 5 are set
    // here, so each residential record has three cells: number, subscriber and, from column 5, the
    // flat.
    d.residentialFields = 0b100011;
    d.residential = {"333333\tИванова Мария\t12", "444444\tЛенин Пётр\t7"};
    d.organisation = {"666666\tБанк Ленина\tКасса\tМира\t8\t\t1\tЗаречье"};
    return d;
}

// Enough to pass the limit of 1000 rows.
TestDirectory residents() {
    TestDirectory d;
    // The numbers run from 100000 to 101199, so none repeats. «Житель 0» has the lowest, and later
    // tests expect it on the first row of a listing.
    for (int i = 0; i < 1200; ++i) {
        d.residential << QStringLiteral("%1\tЖитель %2\tУлица\t1\t\t\t").arg(100000 + i).arg(i);
    }
    return d;
}

// The captions and every row of both grids, and the record counter.
QStringList listed(TownsWindow* window) {
    // Row 0 holds the captions, so it is included, while column 0 is left out. One string is made
    // for each row, homes before organisations, with the counter last, so two listings compare
    // equal only if order and counter agree too.
    QStringList shown;
    for (const char* name : {"TownsHomeTB", "TownsOrgTb"}) {
        const auto* grid = window->findChild<StringGrid*>(name);
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int col = 1; col < grid->colCount(); ++col) {
                cells << WindowFixture::cell(grid, col, row);
            }
            shown << cells.join(QLatin1Char('|'));
        }
    }
    shown << window->findChild<QLabel*>("TownsRecordCounter")->text();
    return shown;
}

}  // namespace

// QtTest runs the private slots in the order they are declared, with init() before and cleanup()
// after each test. The fixture is new each time but the server is shared, so whatever a test
// leaves published, locked or stopped there is met by the next one.
class TownsServerWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_f.reset(); }

    void typedLetterByLetterListsWhatTheFolderLists();
    void aKeystrokeCancelsTheQueryBeforeIt();
    void theCommandLineChoosesTheServerOnce();
    void aQueryPastItsTimeoutIsSaid();
    void aListedRecordOpensItsTownFromTheFolderOrTheServer();
    void unsavedChangesAreAskedAboutFirst();
    void aCopiedTownIsItsFile();
    void aTownThatCannotBeCopiedIsSaid();
    void refusalsAreSaidAndThePasswordIsNotKept();
    void aServerStoppedMidSessionIsSaid();  // last: the server stays down

private:
    // The string must be in libpq's keyword=value form, because pairs are appended to it here and
    // again by tests that add a password or options.
    QString operatorServer() const { return m_operator + " application_name=" + kApplication; }

    // The window open over the published towns, searching the server `conninfo` names.
    TownsWindow* open(const QString& conninfo) {
        // The settings are written before start(), so the window finds the server already chosen
        // when Ctrl+F opens it.
        m_f->settings.setText(QStringLiteral("Server"), conninfo);
        m_f->settings.setText(QStringLiteral("ServerSearch"), QStringLiteral("1"));
        m_f->start();
        m_f->key(Qt::Key_F, Qt::ControlModifier);
        auto* window = m_f->window->findChild<TownsWindow*>(QStringLiteral("TownsForm"));
        // Three is the number of towns init() puts in the folder; adding one there means changing
        // it here. Waiting for the first search to end as well keeps it from being mistaken for
        // the one a test starts next.
        const bool ready =
            window != nullptr &&
            QTest::qWaitFor(
                [window] { return window->towns().loadedCount() == 3 && !window->searchRunning(); },
                kAnswerWait);
        // QVERIFY cannot be used in a function that returns a value, so failure is passed on as a
        // null pointer for the caller to check.
        return ready ? window : nullptr;
    }

    static QLineEdit* line(TownsWindow* window) {
        return window->findChild<QLineEdit*>(QStringLiteral("TownsSearchEd"));
    }
    // The label is hidden when there is nothing to say. Tests ask isHidden() for that, as it
    // reflects the label's own flag, and isVisible() for a message, as that also needs the parents
    // to be shown.
    static QLabel* state(TownsWindow* window) {
        return window->findChild<QLabel*>(QStringLiteral("TownsServerState"));
    }
    // The server line given another connection string, as the user types one and presses Enter.
    static void pointAt(TownsWindow* window, const QString& conninfo) {
        // Return is what submits the new string; setText() alone stands for the typing. On a
        // timeout the macro records the failure and returns from this helper, not from the test
        // that called it.
        auto* server = window->findChild<QLineEdit*>(QStringLiteral("TownsServerEd"));
        server->setFocus();
        server->setText(conninfo);
        QTest::keyClick(server, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    }

    // What the window lists after each letter of `query`, typed into an emptied search line.
    static QStringList typed(TownsWindow* window, const QString& query) {
        QLineEdit* search = line(window);
        search->setFocus();
        search->clear();
        QStringList shown;
        // Waiting after each letter gives one listing per prefix: «12» yields those for «1» and
        // «12». The line's own text is kept with each, so a change the window makes to the typed
        // text is compared too.
        for (const QChar letter : query) {
            WindowFixture::type(search, QString(letter));
            if (!QTest::qWaitFor([window] { return !window->searchRunning(); }, kAnswerWait)) {
                return {QStringLiteral("no answer")};
            }
            shown << search->text() << listed(window);
        }
        return shown;
    }

    // «Дальний», published from the file of «Бета», which the folder lacks.
    void publishFarTown() const {
        // The directory belongs to the temporary load result, which lives until the whole call to
        // publishTown() has finished, so the reference passed stays valid. Since the records are
        // those of «Бета», a search of one town can be checked against the other.
        server::Connection publisher(environment("QD_TEST_PUBLISHER").toStdString(), {});
        server::publishTown(
            publisher, "Дальний",
            *loadDirectory(m_f->folder().filePath("Бета.qd").toStdString()).directory, true);
    }
    // The organisations of «банк» listed on their tab, Бета's and Дальний's.
    static StringGrid* listBanks(TownsWindow* window) {
        // setText() puts the whole word in at once, so there are no searches for its prefixes to
        // wait through.
        line(window)->setText(QStringLiteral("банк"));
        if (!QTest::qWaitFor([window] { return !window->searchRunning(); }, kAnswerWait)) {
            return nullptr;
        }
        // The organisations tab is brought to the front because chooseRow() gives the grid the
        // focus, which a widget on a hidden page cannot take.
        window->findChild<QTabWidget*>(QStringLiteral("TownsPages"))->setCurrentIndex(1);
        return window->findChild<StringGrid*>(QStringLiteral("TownsOrgTb"));
    }
    // Rows count from 1, as row 0 holds the captions. After listBanks(), row 1 is Бета's bank and
    // row 2 Дальний's. The town may open later than the key press, so callers run settle() before
    // looking.
    static void chooseRow(StringGrid* grid, int row) {
        grid->setFocus();
        grid->setCurrentCell(1, row);
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // Each tab of the main window after each query typed into its search line.
    QStringList searched(const QStringList& queries) const {
        QStringList shown;
        for (const QString& query : queries) {
            QLineEdit* edit = m_f->edit("FullEd");
            edit->setFocus();
            edit->clear();
            WindowFixture::type(edit, query);
            // The wait comes after the tab is switched, so that a listing started by the switch is
            // finished before the grid is read. Five queries give ten listings, each headed by its
            // query and the counter.
            for (const int tab : {0, 1}) {
                m_f->control<QTabWidget>("HomePage")->setCurrentIndex(tab);
                if (!QTest::qWaitFor([this] { return !m_f->window->fillRunning(); }, kAnswerWait)) {
                    return {QStringLiteral("no listing")};
                }
                StringGrid* grid = tab == 0 ? m_f->homeTB() : m_f->orgTb();
                shown << query << m_f->counter();
                for (int col = 1; col < grid->colCount(); ++col) {
                    shown << WindowFixture::column(grid, col).join(QLatin1Char('|'));
                }
            }
        }
        return shown;
    }

    // The row of the window's query held up by a lock, as `SELECT` lists its transaction start.
    QString heldQuery(server::Connection& watcher) const {
        // The transaction start serves as the query's identity: another query of the window runs
        // in a later transaction and shows another time. The result is empty when no session
        // waits, and also when two do, so a caller polling during a changeover simply tries again.
        const server::Result rows = watcher.exec(
            "SELECT xact_start FROM pg_stat_activity WHERE application_name = $1 AND "
            "wait_event_type = 'Lock'",
            {kApplication.toStdString()});
        return rows.rows() == 1 ? QString::fromStdString(rows.text(0, 0)) : QString();
    }

    // Made by init() and dropped by cleanup(), so windows and settings do not carry over from one
    // test to the next.
    std::unique_ptr<WindowFixture> m_f;
    // Connection string for locking and damaging tables. The watcher uses it too, because
    // PostgreSQL hides what other users' sessions are waiting for from an ordinary role.
    QString m_admin;
    QString m_operator;
};

void TownsServerWindow::initTestCase() {
    m_admin = environment("QD_TEST_ADMIN");
    m_operator = environment("QD_TEST_OPERATOR");
    // Skipping in initTestCase() skips all the tests, so a run without the script reports a skip
    // and no failures.
    if (m_admin.isEmpty()) {
        QSKIP("needs a directory server: towns_server_test.sh starts one");
    }
}

// Each test's folder is published anew, as its towns' stamps are its own.
void TownsServerWindow::init() {
    m_f = std::make_unique<WindowFixture>();
    m_f->addDirectory(QStringLiteral("Альфа"), alpha());
    m_f->addDirectory(QStringLiteral("Бета"), beta());
    m_f->addDirectory(QStringLiteral("Жители"), residents());
    // Towns are published from the files just written, not from the lists in memory, so that
    // server and folder hold the same stamps. A failed check here keeps QtTest from running the
    // test itself.
    server::Connection publisher(environment("QD_TEST_PUBLISHER").toStdString(), {});
    for (const QString name : {"Альфа", "Бета", "Жители"}) {
        const LoadResult loaded = loadDirectory(m_f->folder().filePath(name + ".qd").toStdString());
        QVERIFY(loaded.directory != nullptr);
        server::publishTown(publisher, name.toStdString(), *loaded.directory, true);
    }
    // ALL TABLES covers only the tables that exist at that moment, so the grants come after
    // publishing. Reading is all the operator is given; qd_stranger gets nothing, which the
    // refusals test depends on.
    publisher.exec("GRANT USAGE ON SCHEMA qd TO qd_operator");
    publisher.exec("GRANT SELECT ON ALL TABLES IN SCHEMA qd TO qd_operator");
}

void TownsServerWindow::typedLetterByLetterListsWhatTheFolderLists() {
    TownsWindow* window = open(operatorServer());
    QVERIFY(window != nullptr);
    QVERIFY(state(window)->isHidden());
    auto* server = window->findChild<QCheckBox*>(QStringLiteral("TownsServerCb"));
    // «bdfyjd» is what the keys of «иванов» give on a Latin layout. The list also takes in names
    // with ё, the signs ? and $, digits, and queries of two words.
    const QStringList queries{"иванов", "ленин ив", "ив?н", "ленина$", "12",  "bdfyjd",
                              "житель", "фёдор",    "ёлк",  "нет так", "$ул", "ул. 1"};
    for (const QString& query : queries) {
        // The same letters are typed twice, first over the folder and then over the server, and
        // the two must agree after every letter, not just for the finished query.
        server->setChecked(false);
        const QStringList folder = typed(window, query);
        server->setChecked(true);
        QCOMPARE(typed(window, query), folder);
        QVERIFY(state(window)->isHidden());
    }
    // Typed without waiting, only the last answer is listed.
    line(window)->clear();
    WindowFixture::type(line(window), QStringLiteral("житель 11"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    const QStringList fromServer = listed(window);
    server->setChecked(false);
    QTRY_VERIFY(!window->searchRunning());
    QCOMPARE(fromServer, listed(window));
}

// The window's query is held up by a lock that a publication would take; the next keystroke
// cancels it, and the next query is what ends up listed once the lock is gone.
void TownsServerWindow::aKeystrokeCancelsTheQueryBeforeIt() {
    TownsWindow* window = open(operatorServer());
    QVERIFY(window != nullptr);
    // Two sessions are needed. PostgreSQL keeps one snapshot of pg_stat_activity for a whole
    // transaction, so the locker, inside its BEGIN, would go on seeing the same picture, while the
    // watcher gets a new one with each statement.
    server::Connection locker(m_admin.toStdString(), {});
    server::Connection watcher(m_admin.toStdString(), {});
    locker.exec("BEGIN");
    // ACCESS EXCLUSIVE conflicts even with the lock a plain SELECT takes, so the window's query
    // waits instead of failing. It stays in that state until the ROLLBACK, which leaves time to
    // look at it.
    locker.exec("LOCK TABLE qd.records IN ACCESS EXCLUSIVE MODE");

    WindowFixture::type(line(window), QStringLiteral("ж"));
    QString first;
    // The assignment sits inside the condition so that the value that ended the wait is kept for
    // comparison with the second query.
    QTRY_VERIFY_WITH_TIMEOUT(!(first = heldQuery(watcher)).isEmpty(), kAnswerWait);
    QVERIFY(window->searchRunning());
    QTRY_COMPARE(state(window)->text(), QStringLiteral("Идёт поиск на сервере справочников…"));
    QVERIFY(state(window)->isVisible());
    WindowFixture::type(line(window), QStringLiteral("и"));
    QString second;
    // A different start time is the proof of cancellation. The lock has not been released in
    // between, so the first query cannot have finished by itself, and a non-empty answer means
    // only one session is waiting now.
    QTRY_VERIFY_WITH_TIMEOUT(!(second = heldQuery(watcher)).isEmpty() && second != first,
                             kAnswerWait);
    QVERIFY(window->searchRunning());
    locker.exec("ROLLBACK");
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QVERIFY(state(window)->isHidden());
    const QStringList fromServer = listed(window);
    // The sum is 1005: the homes' caption, 1000 records and the line for the rest, two rows of the
    // organisations grid, and the counter that listed() puts last.
    QCOMPARE(fromServer.size(), 1 + 1001 + 2 + 1);  // the first 1000 of 1200 «Житель», then more
    window->findChild<QCheckBox*>(QStringLiteral("TownsServerCb"))->setChecked(false);
    QTRY_VERIFY(!window->searchRunning());
    QCOMPARE(fromServer, listed(window));

    // Closed while its query is held, the window cancels it rather than wait for the timeout.
    window->findChild<QCheckBox*>(QStringLiteral("TownsServerCb"))->setChecked(true);
    // Ticking the box starts a search of its own. It has to end before the lock is taken, or
    // heldQuery() would find that search and not the one for the next letter.
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    locker.exec("BEGIN");
    locker.exec("LOCK TABLE qd.records IN ACCESS EXCLUSIVE MODE");
    WindowFixture::type(line(window), QStringLiteral("т"));
    QTRY_VERIFY_WITH_TIMEOUT(!heldQuery(watcher).isEmpty(), kAnswerWait);
    // The timer starts before close(), so time spent blocked inside that call counts too; the wait
    // below starts counting only afterwards.
    QElapsedTimer closing;
    closing.start();
    const QPointer<TownsWindow> closed(window);
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(closed.isNull(), kAnswerWait);
    QVERIFY(closing.elapsed() < kAnswerWait);  // far below the held statement's timeout
    // The lock is still held here, so an empty answer means the query was cancelled. After the
    // ROLLBACK it would prove nothing.
    QVERIFY(heldQuery(watcher).isEmpty());
    locker.exec("ROLLBACK");
}

// `qd --server` ticks the server for the window, which then remembers it without the password;
// a choice made in the window holds when it is opened again.
void TownsServerWindow::theCommandLineChoosesTheServerOnce() {
    const QString given = operatorServer() + " password=Секрет2";
    // Set before start(), as the command line would be. No setting names a server at this point,
    // so the ticked box and the text below can only come from here.
    m_f->services.server = given;
    m_f->start();
    const auto openTowns = [this] {
        m_f->control<QAction>("AcTowns")->trigger();
        return m_f->window->findChild<TownsWindow*>(QStringLiteral("TownsForm"));
    };
    TownsWindow* window = openTowns();
    QVERIFY(window != nullptr);
    auto* server = window->findChild<QCheckBox*>(QStringLiteral("TownsServerCb"));
    QVERIFY(server->isChecked());
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("TownsServerEd"))->text(), given);
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QVERIFY(state(window)->isHidden());
    // The window's line still shows the password while the stored text lacks it. A missing setting
    // becomes an empty string and fails the check, so a server that was not remembered cannot pass
    // for one stored without its password.
    const QString kept = m_f->settings.text(QStringLiteral("Server")).value_or(QString());
    QVERIFY2(!kept.isEmpty() && !kept.contains(QStringLiteral("Секрет2")), qPrintable(kept));

    server->setChecked(false);
    const QPointer<TownsWindow> closed(window);
    window->close();
    // The old window must be gone first, because openTowns() looks it up by object name and could
    // otherwise find the one being closed.
    QTRY_VERIFY(closed.isNull());
    window = openTowns();
    QVERIFY(window != nullptr);
    QVERIFY(!window->findChild<QCheckBox*>(QStringLiteral("TownsServerCb"))->isChecked());
    // services.server still holds the string with the password, so finding the stored one here
    // shows that the settings win on the second opening.
    QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("TownsServerEd"))->text(), kept);
}

// A statement timeout the connection string sets ends a query held up by a lock.
void TownsServerWindow::aQueryPastItsTimeoutIsSaid() {
    // The limit is 300 milliseconds, and PostgreSQL counts the time spent waiting for a lock
    // towards it. The value is quoted because it contains a space.
    TownsWindow* window = open(operatorServer() + " options='-c statement_timeout=300'");
    QVERIFY(window != nullptr);
    server::Connection locker(m_admin.toStdString(), {});
    locker.exec("BEGIN");
    locker.exec("LOCK TABLE qd.records IN ACCESS EXCLUSIVE MODE");
    WindowFixture::type(line(window), QStringLiteral("ж"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QVERIFY(state(window)->isVisible());
    // The server ends the statement but keeps the session, so this is worded as a refusal and not
    // as a lost connection. The search for the next letter works once the lock is gone.
    QVERIFY2(
        state(window)->text().startsWith(QStringLiteral("Сервер справочников отказал в поиске: ")),
        qPrintable(state(window)->text()));
    locker.exec("ROLLBACK");
    WindowFixture::type(line(window), QStringLiteral("и"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QVERIFY(state(window)->isHidden());
    QCOMPARE(WindowFixture::cell(window->findChild<StringGrid*>("TownsHomeTB"), 3, 1),
             QStringLiteral("Житель 0"));
}

// A town the folder lacks is copied from the server: shown read-only, the listed record current,
// searched as its file is; choosing a folder town leaves it. A town of the folder opens from its
// file.
void TownsServerWindow::aListedRecordOpensItsTownFromTheFolderOrTheServer() {
    publishFarTown();
    TownsWindow* window = open(operatorServer());
    QVERIFY(window != nullptr);
    StringGrid* organisations = listBanks(window);
    QVERIFY(organisations != nullptr);
    QCOMPARE(WindowFixture::cell(organisations, 1, 1), QStringLiteral("Бета"));
    QCOMPARE(WindowFixture::cell(organisations, 1, 2), QStringLiteral("Дальний"));

    chooseRow(organisations, 2);
    m_f->settle();
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{0});
    QVERIFY2(m_f->shownTitle().contains(QStringLiteral("(с сервера справочников, только чтение)")),
             qPrintable(m_f->shownTitle()));
    // The chooser lists folder towns only, so a copied town has no entry to select and its name
    // appears as the placeholder.
    QCOMPARE(m_f->townBox()->currentIndex(), -1);
    QCOMPARE(m_f->townBox()->placeholderText(), QStringLiteral("Дальний (с сервера)"));
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Альфа"));  // LastBase stays
    QCOMPARE(m_f->activeTab(), 1);
    QCOMPARE(WindowFixture::cell(m_f->orgTb(), 2, m_f->orgTb()->row()),
             QStringLiteral("Банк Ленина"));
    for (const char* command :
         {"AcAdd", "AcDelete", "AcPaste", "AcSave", "AcSaveWide", "AcOptimize"}) {
        QVERIFY2(!m_f->control<QAction>(command)->isEnabled(), command);
    }
    // The empty query lists the town unfiltered. The listings are compared further down with those
    // of «Бета» opened from its file, and the check for «Иванова Мария» rules out two listings
    // that agree because both are empty.
    const QStringList queries{"", "ленин", "иванова 12", "мира$", "нет такого"};
    const QStringList fromServer = searched(queries);
    QVERIFY(fromServer.contains(QStringLiteral("Иванова Мария")));

    // Entries of the chooser begin with a space, while currentDirectoryName() gives the bare name.
    m_f->choose(QStringLiteral(" Бета"));
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Бета"));
    QVERIFY(!m_f->shownTitle().contains(QStringLiteral("с сервера")));
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Бета"));
    QVERIFY(m_f->control<QAction>("AcAdd")->isEnabled());
    QCOMPARE(searched(queries), fromServer);

    organisations = listBanks(window);
    QVERIFY(organisations != nullptr);
    chooseRow(organisations, 1);
    m_f->settle();
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Бета"));
    QCOMPARE(WindowFixture::column(m_f->orgTb(), 2), QStringList{"Банк Ленина"});
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{0});
    // The server outlives the fixture, so the extra town is taken off it here.
    server::Connection publisher(environment("QD_TEST_PUBLISHER").toStdString(), {});
    QVERIFY(server::removeTown(publisher, "Дальний"));
}

// The copied town replaces the shown one only once its unsaved changes are settled; a second
// choice while the question is open changes nothing.
void TownsServerWindow::unsavedChangesAreAskedAboutFirst() {
    publishFarTown();
    TownsWindow* window = open(operatorServer());
    QVERIFY(window != nullptr);
    // The edit makes the open town modified, which is what brings up the question when another
    // town is chosen.
    m_f->replaceCell(2, 1, QStringLiteral("Правка"));
    QVERIFY(m_f->window->isWindowModified());
    StringGrid* organisations = listBanks(window);
    QVERIFY(organisations != nullptr);

    // The callback makes the second choice while the first question is still open. The count of
    // one box below shows that it raised no question of its own.
    m_f->boxes.whileAsking([organisations] { chooseRow(organisations, 2); });
    m_f->boxes.answerNext(Answer::Cancel);
    chooseRow(organisations, 2);
    m_f->settle();
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{1});
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::ConfirmOrCancel);
    QVERIFY(m_f->window->isWindowModified());
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Альфа"));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Правка"));

    // Answering No drops the edit and lets the copy in. The boxes add up over the test, so two
    // means one question for each attempt.
    m_f->boxes.answerNext(Answer::No);
    chooseRow(organisations, 2);
    m_f->settle();
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{2});
    QVERIFY(!m_f->window->isWindowModified());
    QCOMPARE(m_f->townBox()->placeholderText(), QStringLiteral("Дальний (с сервера)"));
}

// The copy holds the file's records byte for byte; a server that lists what no file could hold
// is refused.
void TownsServerWindow::aCopiedTownIsItsFile() {
    // Copying runs under the operator's role, so it has to manage with the read rights init()
    // grants.
    server::Connection reader(m_operator.toStdString(), {});
    for (const QString name : {"Альфа", "Бета", "Жители"}) {
        const LoadResult file = loadDirectory(m_f->folder().filePath(name + ".qd").toStdString());
        const std::unique_ptr<Directory> copy = server::copyTown(reader, name.toStdString());
        QVERIFY(copy != nullptr);
        QVERIFY(copy->header.image() == file.directory->header.image());
        for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
            const Table& copied = copy->table(kind);
            const Table& loaded = file.directory->table(kind);
            QVERIFY(std::ranges::equal(copied.store.bytes(), loaded.store.bytes()));
            QCOMPARE(copied.columnCount, loaded.columnCount);
            QVERIFY(copied.fields.fieldOfColumn == loaded.fields.fieldOfColumn);
        }
    }
    // A town the server does not list gives a null pointer, while damaged data throws. Callers
    // have to handle both.
    QVERIFY(server::copyTown(reader, "Нет такого") == nullptr);

    server::Connection admin(m_admin.toStdString(), {});
    // Each statement is one the database accepts but copyTown() must refuse. 16777216 is 2 to the
    // power 24, one more than three bytes can hold. The residential records have seq 0 to 2, so
    // deleting seq 2 leaves two where three are listed.
    const char* damages[] = {
        // two records of one number
        "UPDATE qd.records SET number = (SELECT number FROM qd.records WHERE town = $1 AND "
        "kind = 0 AND seq = 0) WHERE town = $1 AND kind = 0 AND seq = 1",
        // a record number beyond three bytes
        "UPDATE qd.records SET number = 16777216 WHERE town = $1 AND kind = 1",
        // fewer records than the town lists
        "DELETE FROM qd.records WHERE town = $1 AND kind = 0 AND seq = 2",
        // a header whose check letter is not its format letter
        "UPDATE qd.towns SET header = overlay(header PLACING '\\x00'::bytea FROM 1 FOR 1) "
        "WHERE key = $1",
    };
    for (const char* damage : damages) {
        // Publishing anew undoes the previous damage, so each one is tested alone. The key is
        // looked up after that, so it belongs to the town as now published.
        init();
        const std::string key =
            admin.exec("SELECT key FROM qd.towns WHERE name = 'Альфа'").text(0, 0);
        admin.exec(damage, {key});
        QVERIFY_THROWS_EXCEPTION(server::ServerError, server::copyTown(reader, "Альфа"));
    }
}

// A town removed from the server meanwhile, or a server stopped: said, the window as it was.
void TownsServerWindow::aTownThatCannotBeCopiedIsSaid() {
    server::Connection publisher(environment("QD_TEST_PUBLISHER").toStdString(), {});
    publishFarTown();
    TownsWindow* window = open(operatorServer());
    QVERIFY(window != nullptr);
    StringGrid* organisations = listBanks(window);
    QVERIFY(organisations != nullptr);
    const QString title = m_f->shownTitle();
    // Order matters: removing the town needs a running server, so stopping it comes second. The
    // window still lists the record it found earlier, which is why row 2 can be chosen in both
    // cases.
    const struct {
        std::function<void()> meanwhile;
        std::string said;
    } failures[] = {
        {[&publisher] { QVERIFY(server::removeTown(publisher, "Дальний")); },
         "Этого справочника больше нет на сервере справочников."},
        {[] { QCOMPARE(std::system(environment("QD_TEST_STOP_SERVER").toLocal8Bit()), 0); },
         "Не удалось подключиться к серверу справочников: "},
    };
    for (const auto& failure : failures) {
        failure.meanwhile();
        // Boxes from the earlier failure are still in the list, so the check is for exactly one
        // more.
        const std::size_t before = m_f->boxes.shown().size();
        chooseRow(organisations, 2);
        m_f->settle();
        QCOMPARE(m_f->boxes.shown().size(), before + 1);
        const std::string& said = m_f->boxes.shown().back().text;
        QVERIFY2(said.starts_with("Справочник «Дальний» не открыт с сервера справочников.\r\n" +
                                  failure.said),
                 said.c_str());
        QCOMPARE(m_f->shownTitle(), title);
        QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Альфа"));
        QCOMPARE(m_f->window->currentDirectoryName(), std::string("Альфа"));
        QVERIFY(m_f->control<QAction>("AcAdd")->isEnabled());
    }
    // The tests that follow publish their towns in init() and need the server running again.
    QCOMPARE(std::system(environment("QD_TEST_START_SERVER").toLocal8Bit()), 0);
}

void TownsServerWindow::refusalsAreSaidAndThePasswordIsNotKept() {
    TownsWindow* window = open(operatorServer());
    QVERIFY(window != nullptr);
    const QString socket = environment("QD_TEST_SOCKET");
    const struct {
        QString conninfo;
        QString said;
    } refusals[] = {
        {"host=" + socket + " dbname=nosuch user=qd_operator password=Секрет1",
         "Не удалось подключиться к серверу справочников: "},
        {"host=" + socket + " dbname=postgres user=qd_operator",
         "Сервер справочников отказал в поиске: "},
        {"host=" + socket + " dbname=qd user=qd_stranger",
         "Сервер справочников отказал в поиске: "},
        {"host=" + socket + "-none dbname=qd", "Не удалось подключиться к серверу справочников: "},
    };
    for (const auto& refusal : refusals) {
        pointAt(window, refusal.conninfo);
        QVERIFY2(state(window)->isVisible(), qPrintable(refusal.conninfo));
        QVERIFY2(state(window)->text().startsWith(refusal.said), qPrintable(state(window)->text()));
        QCOMPARE(window->findChild<QLabel*>("TownsRecordCounter")->text(), QString());
    }
    // All stored values are searched, not just the server's, so the password cannot have been kept
    // under another key.
    for (const auto& [key, value] : m_f->settings.values()) {
        QVERIFY2(!value.contains(QStringLiteral("Секрет1")), qPrintable(key));
    }
    // The last string tried is remembered although it failed, so a mistyped server can be
    // corrected when the window is next opened.
    QCOMPARE(m_f->settings.text(QStringLiteral("Server")).value_or(QString()),
             "host=" + socket + "-none dbname=qd");
    pointAt(window, operatorServer());
    QVERIFY(state(window)->isHidden());
    line(window)->setText(QStringLiteral("аптека"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QCOMPARE(WindowFixture::cell(window->findChild<StringGrid*>("TownsOrgTb"), 1, 1),
             QStringLiteral("Альфа"));
}

void TownsServerWindow::aServerStoppedMidSessionIsSaid() {
    TownsWindow* window = open(operatorServer());
    QVERIFY(window != nullptr);
    // This first search leaves the window with a working session, so that stopping the server
    // breaks one already in use.
    WindowFixture::type(line(window), QStringLiteral("ж"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QVERIFY(state(window)->isHidden());
    QCOMPARE(std::system(environment("QD_TEST_STOP_SERVER").toLocal8Bit().constData()), 0);

    WindowFixture::type(line(window), QStringLiteral("и"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QVERIFY(state(window)->isVisible());
    // The first search after the stop finds its session broken. The next one has to connect anew
    // and cannot, so the message changes from a lost connection to a failed one.
    QVERIFY2(state(window)->text().startsWith(QStringLiteral("Связь с сервером справочников "
                                                             "прервана: ")),
             qPrintable(state(window)->text()));
    WindowFixture::type(line(window), QStringLiteral("т"));
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), kAnswerWait);
    QVERIFY2(state(window)->text().startsWith(
                 QStringLiteral("Не удалось подключиться к серверу справочников: ")),
             qPrintable(state(window)->text()));
    // The folder is searched as before.
    window->findChild<QCheckBox*>(QStringLiteral("TownsServerCb"))->setChecked(false);
    QTRY_VERIFY(!window->searchRunning());
    QVERIFY(state(window)->isHidden());
    // The line now reads «жит», so the residents are listed from the folder while the server is
    // still down.
    QCOMPARE(WindowFixture::cell(window->findChild<StringGrid*>("TownsHomeTB"), 3, 1),
             QStringLiteral("Житель 0"));
}

}  // namespace qd

// The macro supplies main() with the application object and runs the slots. The moc include after
// it is needed because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(qd::TownsServerWindow)
#include "towns_server_window.moc"
