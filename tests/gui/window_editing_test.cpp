// Editing in the main window: cells written into their records as the user types, Esc, adding
// and deleting records, the clipboard, pinning rows and saving.

#include <QMenu>

#include "store/format.h"
#include "window/platform/window_texts.h"
#include "window/results/result_table.h"
#include "window_fixture.h"

namespace qd {

using test::ShownBox;
using test::WindowFixture;

class WindowEditingTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<WindowFixture>();
        m_f->startWithSmallTown();
    }
    void cleanup() { m_f.reset(); }

    void typedCellReachesTheFileAfterSaving();
    void cellEditorTakesNoMoreThanTheRecordHolds();
    void escapePutsTheSavedTextBack();
    void escapeIgnoresTheOtherTableListingMeanwhile();
    void aFillClosesTheCellEditorFirst();
    void addThenDeleteRecords();
    void resultCopyPastedBackAddsItsLines();
    void shiftDoubleClickPinsAndUnpinsARow();
    void popupOffersWhatTheRowAllows();

private:
    QLineEdit* openEditor(int col, int row) {
        StringGrid* grid = m_f->homeTB();
        grid->setFocus();
        grid->setCurrentCell(col, row);
        grid->openEditor();
        return grid->findChild<QLineEdit*>();
    }

    std::unique_ptr<WindowFixture> m_f;
};

void WindowEditingTest::typedCellReachesTheFileAfterSaving() {
    QAction* save = m_f->control<QAction>("AcSave");
    QVERIFY(!save->isEnabled());
    QLineEdit* editor = openEditor(3, 1);  // street of the first record
    QVERIFY(editor != nullptr);
    editor->end(false);
    WindowFixture::type(editor, QStringLiteral(" ул."));
    m_f->homeTB()->closeEditor();
    QVERIFY(save->isEnabled());
    // The later records moved; their locators followed.
    const QString second = WindowFixture::cell(m_f->homeTB(), 0, 2);
    m_f->edit("FullEd")->setText(QStringLiteral("садовая"));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 0, 1), second);

    m_f->run("AcSave");
    QVERIFY(!save->isEnabled());
    m_f->start();  // the next run of the program
    m_f->edit("FullEd")->setText(QStringLiteral("ленина ул."));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Иванов Иван"});
}

// The record is a few characters short of its limit: typing stops there, and what the editor
// shows is what the record holds.
void WindowEditingTest::cellEditorTakesNoMoreThanTheRecordHolds() {
    test::TestDirectory town;
    town.residential = {"111111\tИв\t" + QString(63960, QChar(u'у')) + "\t1\t\t1\tЦ"};
    m_f = std::make_unique<WindowFixture>();
    m_f->addDirectory(QStringLiteral("Город"), town);
    m_f->start();
    const RecordStore& store = m_f->window->directory()->residential.store;
    const auto recordText = [&] { return store.recordAt(m_f->homeTB()->record(1)->hint)->text; };
    const auto room = static_cast<int>(format::kMaxEditedText - recordText().size() + 2);
    QVERIFY(room > 2 && room < 40);

    QLineEdit* editor = openEditor(2, 1);
    editor->selectAll();
    const QString typed = QString(40, QChar(u'я'));
    WindowFixture::type(editor, typed);

    QCOMPARE(editor->text(), typed.left(room));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), typed.left(room));
    QCOMPARE(recordText().size(), format::kMaxEditedText);
    editor->insert(QStringLiteral("ещё"));  // a paste into the editor is held as well
    QCOMPARE(editor->text(), typed.left(room));
    QCOMPARE(recordText().size(), format::kMaxEditedText);
    m_f->homeTB()->closeEditor();
}

void WindowEditingTest::escapePutsTheSavedTextBack() {
    QLineEdit* editor = openEditor(2, 2);
    editor->selectAll();
    WindowFixture::type(editor, QStringLiteral("Другая"));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 2), QStringLiteral("Другая"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 2), QStringLiteral("Петрова Анна"));
    m_f->homeTB()->closeEditor();
    m_f->edit("FullEd")->setText(QStringLiteral("петрова"));
    QCOMPARE(m_f->counter(), QStringLiteral("1 зап."));
    QVERIFY(m_f->control<QAction>("AcSave")->isEnabled());  // the record was written back
}

// A fill lists another record in the row being edited: the editor closes first, so that nothing
// typed reaches a record it was not opened on.
void WindowEditingTest::aFillClosesTheCellEditorFirst() {
    QLineEdit* editor = openEditor(2, 1);  // Иванов Иван
    editor->selectAll();
    WindowFixture::type(editor, QStringLiteral("Новиков"));
    m_f->edit("FullEd")->setText(QStringLiteral("петрова"));  // the focus stays in the editor
    QVERIFY(!m_f->homeTB()->isEditorOpen());
    WindowFixture::type(editor, QStringLiteral("а"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Петрова Анна"});
    m_f->edit("FullEd")->setText(QStringLiteral("новиков"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Новиков"});
}

// The organisation table finishing a fill (here one that finds nothing, so no tab changes) while
// a residential cell is edited leaves that cell's saved text alone.
void WindowEditingTest::escapeIgnoresTheOtherTableListingMeanwhile() {
    m_f->edit("FullEd")->setText(QStringLiteral("петрова"));
    QLineEdit* editor = openEditor(2, 1);
    editor->selectAll();
    WindowFixture::type(editor, QStringLiteral("Другая"));
    for (ResultTable* table : m_f->window->findChildren<ResultTable*>()) {
        if (table->kind() == TableKind::Organisation) {
            table->fill();
            QTRY_VERIFY(!table->fillRunning());
        }
    }
    QVERIFY(m_f->homeTB()->isEditorOpen());
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Петрова Анна"));
}

void WindowEditingTest::addThenDeleteRecords() {
    StringGrid* grid = m_f->homeTB();
    m_f->control<QAction>("AcAdd")->trigger();
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(grid->currentCell(), (GridCell{1, 4}));
    QCOMPARE(WindowFixture::cell(grid, 1, 4), QStringLiteral("000000"));
    QVERIFY(m_f->control<QAction>("AcSave")->isEnabled());

    grid->setCurrentCell(1, 2);
    m_f->control<QAction>("AcDelete")->trigger();  // unscripted: No
    QCOMPARE(m_f->boxes.shown().back().text,
             messages::deleteRecordQuestion("222222", "Петрова Анна"));
    QCOMPARE(grid->rowCount(), 5);
    grid->setCurrentCell(1, 2);
    m_f->boxes.answerNext(Answer::Yes);
    m_f->control<QAction>("AcDelete")->trigger();
    QCOMPARE(WindowFixture::column(grid, 2), (QStringList{"Иванов Иван", "Сидоров Пётр", ""}));
}

void WindowEditingTest::resultCopyPastedBackAddsItsLines() {
    m_f->edit("FullEd")->setText(QStringLiteral("центр"));
    m_f->control<QAction>("AcCopy")->trigger();
    const std::string copied = m_f->clipboard.text();
    // Captions and two rows, each ended by CR LF.
    QCOMPARE(std::count(copied.begin(), copied.end(), '\r'), 3);
    QCOMPARE(std::count(copied.begin(), copied.end(), '\n'), 3);
    QVERIFY(copied.ends_with("\r\n"));
    QCOMPARE(copied.substr(0, 6), utf8ToCp1251("Номер\t"));

    m_f->run("AcPaste");
    QCOMPARE(m_f->counter(), QStringLiteral("4 зап."));  // the two rows once more
    m_f->edit("FullEd")->clear();
    QCOMPARE(m_f->counter(), QStringLiteral("6 зап."));  // and the caption line
}

void WindowEditingTest::shiftDoubleClickPinsAndUnpinsARow() {
    StringGrid* grid = m_f->homeTB();
    const auto doubleClick = [grid](int row) {
        const QPoint at = grid->cellRect(2, row).center();
        // The press that begins a double-click comes first, as from a real mouse.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, at);
    };
    doubleClick(2);
    QCOMPARE(grid->fixedRows(), 2);
    QCOMPARE(WindowFixture::cell(grid, 2, 1), QStringLiteral("Петрова Анна"));
    QVERIFY(WindowFixture::cell(grid, 0, 1).isEmpty());
    QCOMPARE(grid->row(), 3);  // the same record stays current
    // A new search keeps the pinned row.
    m_f->edit("FullEd")->setText(QStringLiteral("мира"));
    QCOMPARE(WindowFixture::cell(grid, 2, 1), QStringLiteral("Петрова Анна"));
    QCOMPARE(WindowFixture::cell(grid, 2, 2), QStringLiteral("Сидоров Пётр"));
    doubleClick(1);
    QCOMPARE(grid->fixedRows(), 1);
    QCOMPARE(WindowFixture::cell(grid, 2, 1), QStringLiteral("Сидоров Пётр"));
}

void WindowEditingTest::popupOffersWhatTheRowAllows() {
    StringGrid* grid = m_f->homeTB();
    m_f->clipboard.setText("x");
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->cellRect(2, 3).center());
    QMenu* menu = m_f->control<QMenu>("PopupMenu1");
    emit menu->aboutToShow();
    QCOMPARE(grid->row(), 3);
    QVERIFY(m_f->control<QAction>("N2")->isEnabled());
    QVERIFY(m_f->control<QAction>("N14")->isEnabled());
    QVERIFY(!m_f->control<QAction>("N3")->isEnabled());  // no modem here
    QCOMPARE(m_f->control<QAction>("N3")->text(), QStringLiteral("Набрать номер 33-33-33"));
    // Greyed, it says why where the mouse and the status line show it.
    const QString why = QString::fromUtf8(messages::kNoFreeModemHint);
    QCOMPARE(m_f->control<QAction>("N3")->toolTip(), why);
    QCOMPARE(m_f->control<QAction>("N3")->statusTip(), why);
    QVERIFY(!m_f->control<QAction>("N12")->isEnabled());  // nothing optimised to go back to
    menu->close();
}

}  // namespace qd

QTEST_MAIN(qd::WindowEditingTest)
#include "window_editing_test.moc"
