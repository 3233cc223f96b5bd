// The main window as a directory for looking numbers up: fills, both search modes, the number
// hand-over, the tab change, clearing, sorting and the grid colours.

#include "window_fixture.h"

namespace qd {

using test::TestDirectory;
using test::WindowFixture;

namespace {

// Each line is one record with tab-separated fields. The grids show the fields from column 1 on,
// so the number is column 1, the name 2, the street 3 and the house 4. The two tables share no
// number, which the hand-over test depends on, and the house "12а" is there for the sort test.
TestDirectory town() {
    TestDirectory d;
    d.residential = {"111111\tИванов Иван\tЛенина\t12\t\t5\tЦентр",
                     "222222\tПетрова Анна\tСадовая\t5\t\t1\tЗаречье",
                     "333333\tИванова Мария\tЛенина\t100\t\t7\tЦентр",
                     "444444\tИвановы\tМира\t12а\t\t2\tЦентр"};
    d.organisation = {"555555\tАптека\tСправочная\tЛенина\t3\t\t\tЦентр",
                      "666666\tБанк\tКасса\tМира\t8\t\t1\tЗаречье"};
    return d;
}

// More records than a grid lists.
TestDirectory bigTown(int residents) {
    // Resident i gets the number 100000 + i and the name "Житель i", so a name picks out its
    // record: i = 59998 has the number 159998. Counting starts at 0, so 1001 residents end with
    // "Житель 1000".
    TestDirectory d;
    for (int i = 0; i < residents; ++i) {
        d.residential << QStringLiteral("%1\tЖитель %2\tУлица\t1\t\t\t").arg(100000 + i).arg(i);
    }
    d.organisation = {"555555\tАптека\t\tЛенина\t3\t\t\t"};
    return d;
}

}  // namespace

// Drives the window through its edits, keys and mouse and reads the outcome back from the grids,
// the counter and the settings. Tests prepare directories and settings first and then call
// start(), because the start-up decides from them which directory and which search mode come up.
class WindowSearchTest : public QObject {
    Q_OBJECT

private slots:
    // Writes the town file but does not start the window, so that a test can still add a second
    // directory or a setting.
    void init() {
        m_f = std::make_unique<WindowFixture>();
        m_f->addDirectory(QStringLiteral("Город"), town());
    }
    // Qt Test runs this after each test function and data row, also when a check failed and left
    // the test early, so no window or folder reaches the next one.
    void cleanup() { m_f.reset(); }

    void startListsTheResidentsOnTheirTab();
    void universalSearchNarrowsAsTheUserTypes();
    void limitAndContinuationRow();
    void noMatchHidesTheGridAndEmptiesTheCounter();
    void detailedModeSearchesPerField();
    void completeNumberMovesToTheOtherTable_data();
    void completeNumberMovesToTheOtherTable();
    void tabChangeCarriesNumberNameAndStreet();
    void clearSearchByDoubleClickOnTheCounter();
    void sortByCaptionPress();
    void contrastShortcutsAndZebra();
    void fillStartsOverWhenTheInputChangesMeanwhile();

private:
    // Clears the old text, then sends the new one letter by letter, so the window sees the same
    // run of intermediate texts as with a real user. The events are sent, not posted: the edit has
    // handled the last letter on return. On small towns the tests read the grid straight
    // afterwards, without waiting.
    void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->clear();
        WindowFixture::type(edit, text);
    }

    std::unique_ptr<WindowFixture> m_f;
};

void WindowSearchTest::startListsTheResidentsOnTheirTab() {
    m_f->start();
    QCOMPARE(m_f->activeTab(), 0);
    QVERIFY(!m_f->homeTB()->isHidden());
    // One caption row and four residents; the counter below counts the records without the
    // caption.
    QCOMPARE(m_f->homeTB()->rowCount(), 5);
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 0), QStringLiteral("ФИО"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2),
             (QStringList{"Иванов Иван", "Петрова Анна", "Иванова Мария", "Ивановы"}));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 1, 1), QStringLiteral("111111"));
    QCOMPARE(m_f->counter(), QStringLiteral("4 зап."));
    // town() sets neither a caption nor a description, and the title is expected to show the
    // caption, not the file name "Город".
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Справочник")));
    QCOMPARE(m_f->townBox()->toolTip(), QStringLiteral("Описание"));
    // The organisation grid was filled first, behind the residential tab.
    QCOMPARE(m_f->orgTb()->rowCount(), 3);
    QVERIFY(m_f->boxes.shown().empty());
}

void WindowSearchTest::universalSearchNarrowsAsTheUserTypes() {
    m_f->start();
    typeInto(m_f->edit("FullEd"), QStringLiteral("иванов ленина"));
    // The words may match in different fields, but a record must satisfy both: "Ивановы" matches
    // the first word and drops out because the street is "Мира".
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2),
             (QStringList{"Иванов Иван", "Иванова Мария"}));
    QCOMPARE(m_f->counter(), QStringLiteral("2 зап."));
    // The keyboard layout is forgiven: "bdfyjd" typed on a Latin layout is "иванов".
    typeInto(m_f->edit("FullEd"), QStringLiteral("bdfyjds"));
    // The extra "s" stands on the key of "ы", so the typed text reads "ивановы" and leaves the one
    // record out of three that has that ending.
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Ивановы"});
}

void WindowSearchTest::limitAndContinuationRow() {
    m_f->addDirectory(QStringLiteral("Большой"), bigTown(1001));
    // Two directories now lie in the folder; this setting makes the start-up open the large one.
    m_f->settings.setText(QStringLiteral("LastBase"), QStringLiteral("Большой"));
    m_f->start();
    StringGrid* grid = m_f->homeTB();
    // The captions, the 1000 records a grid lists at most, and a row of dots for the rest. With
    // the captions in row 0 the records fill rows 1 to 1000, which puts the dots in row 1001.
    QCOMPARE(grid->rowCount(), 1 + 1000 + 1);
    for (int col = 0; col < grid->colCount(); ++col) {
        QCOMPARE(WindowFixture::cell(grid, col, 1001), QStringLiteral(". . . . ."));
    }
    QCOMPARE(m_f->counter(), QStringLiteral("более 1000 зап."));
    QCOMPARE(m_f->control<QLabel>("Label12")->toolTip(),
             QStringLiteral("Уточните параметры выборки"));

    // Most of the numbers here begin with 100 as well (100000 to 100999), yet just the two names
    // holding "100" are expected. The list is now complete, so the counter gives an exact figure
    // and its hint goes away.
    typeInto(m_f->edit("FullEd"), QStringLiteral("житель 100"));
    QCOMPARE(WindowFixture::column(grid, 2), (QStringList{"Житель 100", "Житель 1000"}));
    QCOMPARE(m_f->counter(), QStringLiteral("2 зап."));
    QVERIFY(m_f->control<QLabel>("Label12")->toolTip().isEmpty());
}

void WindowSearchTest::noMatchHidesTheGridAndEmptiesTheCounter() {
    m_f->start();
    typeInto(m_f->edit("FullEd"), QStringLiteral("нет такого"));
    QVERIFY(m_f->homeTB()->isHidden());
    QVERIFY(m_f->counter().isEmpty());
    QVERIFY(!m_f->control<QAction>("AcDelete")->isEnabled());
    // Part of a word is enough: "петров" finds "Петрова Анна". A search with results must undo
    // both effects of the empty one, the hidden grid and the disabled deletion.
    typeInto(m_f->edit("FullEd"), QStringLiteral("петров"));
    QVERIFY(!m_f->homeTB()->isHidden());
    QVERIFY(m_f->control<QAction>("AcDelete")->isEnabled());
}

void WindowSearchTest::detailedModeSearchesPerField() {
    m_f->start();
    // F12 switches between the two modes; the same key brings the universal search back at the end
    // of the test.
    m_f->key(Qt::Key_F12);
    QVERIFY(!m_f->window->universalSearch());
    QVERIFY(m_f->control<QFrame>("Panel6")->isHidden());
    QVERIFY(m_f->control<QFrame>("Panel2")->isEnabled());
    QVERIFY(m_f->control<QFrame>("Panel10")->isHidden());
    typeInto(m_f->edit("HulEd"), QStringLiteral("ленина"));
    typeInto(m_f->edit("HdomEd"), QStringLiteral("1"));  // house numbers from the start
    // Filled fields narrow the list together. House "12а" also begins with 1, but it is in "Мира"
    // and the street field rules it out.
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 4), (QStringList{"12", "100"}));
    // The one name that begins so belongs to "Садовая", while the street field still says
    // "ленина". No record meets the three conditions, and the grid hides.
    typeInto(m_f->edit("HfioEd"), QStringLiteral("^петр"));  // a name from its start
    QVERIFY(m_f->homeTB()->isHidden());

    // Back to universal: the search line decides again, the detail texts stay.
    m_f->key(Qt::Key_F12);
    QVERIFY(m_f->window->universalSearch());
    // The search line is empty, so the four residents are listed again under the caption row,
    // although the detail fields still hold texts that match nothing.
    QCOMPARE(m_f->homeTB()->rowCount(), 5);
    QCOMPARE(m_f->edit("HulEd")->text(), QStringLiteral("ленина"));
}

// The test runs once per mode, since the number is typed into a different edit in each.
void WindowSearchTest::completeNumberMovesToTheOtherTable_data() {
    QTest::addColumn<bool>("universal");
    QTest::newRow("universal") << true;
    QTest::newRow("detailed") << false;
}

// A number the residents do not have is found among the organisations, whose tab comes up.
void WindowSearchTest::completeNumberMovesToTheOtherTable() {
    QFETCH(bool, universal);
    // Set before start(), which reads the mode from the settings.
    m_f->settings.setText(QStringLiteral("USearch"), universal ? "1" : "0");
    m_f->start();
    QLineEdit* input = m_f->edit(universal ? "FullEd" : "HnumbEd");
    typeInto(input, QStringLiteral("66666"));
    QCOMPARE(m_f->activeTab(), 0);  // not complete yet
    // The sixth digit completes the number. The five digits before it must leave the tab alone,
    // even though they already match no resident.
    QTest::keyClick(input, Qt::Key_6);
    QCOMPARE(m_f->activeTab(), 1);
    QCOMPARE(WindowFixture::column(m_f->orgTb(), 2), QStringList{"Банк"});
    if (!universal) {
        // In detailed mode the tabs have number fields of their own, so the number has to move: it
        // appears in the organisations' field and is gone from the residents'.
        QCOMPARE(m_f->edit("OnumbEd")->text(), QStringLiteral("666666"));
        QVERIFY(m_f->edit("HnumbEd")->text().isEmpty());
    }
}

void WindowSearchTest::tabChangeCarriesNumberNameAndStreet() {
    m_f->settings.setText(QStringLiteral("USearch"), QStringLiteral("0"));
    m_f->start();
    m_f->edit("HfioEd")->setText(QStringLiteral("банк"));
    m_f->edit("HulEd")->setText(QStringLiteral("мира"));
    // The bank's house is 8 too, so carrying it over would not change the list. That is why the
    // empty house field is checked by itself.
    m_f->edit("HdomEd")->setText(QStringLiteral("8"));
    m_f->clickTab(1);
    QCOMPARE(m_f->edit("OorgEd")->text(), QStringLiteral("банк"));
    QCOMPARE(m_f->edit("OulEd")->text(), QStringLiteral("мира"));
    QVERIFY(m_f->edit("OdomEd")->text().isEmpty());
    QCOMPARE(WindowFixture::column(m_f->orgTb(), 2), QStringList{"Банк"});
    QCOMPARE(m_f->counter(), QStringLiteral("1 зап."));
    QCOMPARE(QApplication::focusWidget(), m_f->edit("OnumbEd"));
}

void WindowSearchTest::clearSearchByDoubleClickOnTheCounter() {
    m_f->start();
    typeInto(m_f->edit("FullEd"), QStringLiteral("петров"));
    QCOMPARE(m_f->counter(), QStringLiteral("1 зап."));
    // Universal mode is cleared here through Label14 and detailed mode further down through
    // Label12; both must bring back the four residents.
    QTest::mouseDClick(m_f->control<QLabel>("Label14"), Qt::LeftButton);
    QVERIFY(m_f->edit("FullEd")->text().isEmpty());
    QCOMPARE(m_f->counter(), QStringLiteral("4 зап."));

    m_f->key(Qt::Key_F12);
    typeInto(m_f->edit("HfioEd"), QStringLiteral("иван"));
    typeInto(m_f->edit("HkvEd"), QStringLiteral("7"));
    // Three names contain "иван", but only "Иванова Мария" has 7 in the flat field.
    QCOMPARE(m_f->counter(), QStringLiteral("1 зап."));
    QTest::mouseDClick(m_f->control<QLabel>("Label12"), Qt::LeftButton);
    QVERIFY(m_f->edit("HfioEd")->text().isEmpty());
    QVERIFY(m_f->edit("HkvEd")->text().isEmpty());
    QCOMPARE(m_f->counter(), QStringLiteral("4 зап."));
    // A double-click on an edit empties it.
    m_f->edit("HfioEd")->setText(QStringLiteral("петр"));
    QTest::mouseDClick(m_f->edit("HfioEd"), Qt::LeftButton);
    QVERIFY(m_f->edit("HfioEd")->text().isEmpty());
}

void WindowSearchTest::sortByCaptionPress() {
    m_f->start();
    StringGrid* grid = m_f->homeTB();
    grid->show();
    // Row 0 holds the captions. The events go to the viewport because cellRect() is given in its
    // coordinates.
    const auto pressCaption = [grid](int col) {
        const QRect caption = grid->cellRect(col, 0);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, caption.center());
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, caption.center());
    };
    pressCaption(2);
    QCOMPARE(WindowFixture::column(grid, 2),
             (QStringList{"Иванов Иван", "Иванова Мария", "Ивановы", "Петрова Анна"}));
    pressCaption(4);  // house numbers by value, a letter after the digits first
    // Compared as text, "100" would come before "12" and "5" would be last. Row 3 now holds house
    // 12, that is "Иванов Иван", so the check below expects his number there; a sort that moved
    // the texts but not the records would fail it.
    QCOMPARE(WindowFixture::column(grid, 4), (QStringList{"5", "12а", "12", "100"}));
    // Locators follow their rows.
    QCOMPARE(WindowFixture::cell(grid, 1, 3), QStringLiteral("111111"));
}

void WindowSearchTest::contrastShortcutsAndZebra() {
    m_f->start();
    QAction* zebra = m_f->control<QAction>("N11");
    QVERIFY(zebra->isVisible());  // the button face of the test style is not white
    QVERIFY(zebra->isChecked());
    QVERIFY(!m_f->homeTB()->testOption(StringGrid::Option::HorzLines));
    // One step of the contrast shortcut swaps the striped rows for horizontal lines.
    // KeypadModifier makes it the slash of the number pad.
    m_f->key(Qt::Key_Slash, Qt::ControlModifier | Qt::KeypadModifier);
    QVERIFY(!zebra->isChecked());
    QVERIFY(m_f->homeTB()->testOption(StringGrid::Option::HorzLines));
    // The settings are compared after closing the window; the store belongs to the fixture and can
    // still be read then.
    m_f->window->close();
    QCOMPARE(m_f->settings.text(QStringLiteral("Zebra")), QStringLiteral("0"));
    QCOMPARE(m_f->settings.text(QStringLiteral("Contrast")), QStringLiteral("3"));
}

// Text typed while a fill walks a large store makes it start over with the new text.
void WindowSearchTest::fillStartsOverWhenTheInputChangesMeanwhile() {
    m_f->addDirectory(QStringLiteral("Большой"), bigTown(60000));
    m_f->settings.setText(QStringLiteral("LastBase"), QStringLiteral("Большой"));
    m_f->start();
    QLineEdit* full = m_f->edit("FullEd");
    // Posted before the text is set, so the key waits in the queue until the window next handles
    // events. Qt deletes a posted event itself, hence the plain new.
    QCoreApplication::postEvent(full, new QKeyEvent(QEvent::KeyPress, 0, {}, QStringLiteral("1")));
    full->setText(QStringLiteral("житель 59998"));  // walks the store; "1" arrives meanwhile
    QCoreApplication::processEvents();
    // The "1" lands at the end of the text. The last resident is number 59999, so nothing matches
    // "599981" and the grid must hide; results of the first text left on show would mean the fill
    // had not started over.
    QCOMPARE(full->text(), QStringLiteral("житель 599981"));
    QVERIFY(m_f->homeTB()->isHidden());
    QTest::keyClick(full, Qt::Key_Backspace);  // a long walk lists on a later turn
    QTRY_COMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Житель 59998"});
}

}  // namespace qd

// The macro supplies main() with a QApplication. The moc file has to be included below because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(qd::WindowSearchTest)
#include "window_search_test.moc"
