// Input faster than the window: key events posted together, so that none is handled before the
// last arrives, also while a search walks a large town beside the event loop; and closing,
// switching and restoring while such a search runs or such keys wait.

#include <QKeyEvent>

#include "window/platform/window_texts.h"
#include "window_fixture.h"

namespace qd {

using test::ShownBox;
using test::TestDirectory;
using test::WindowFixture;

namespace {

// Enough records that a walk of them all lasts past the first slice of a fill in the checked build
// the tests run in; the word "оаоа" makes every one of them a candidate that must be checked.
constexpr int kLargeTownFiller = 100000;
constexpr int kLongFillSeconds = 120;
const QString kEveryRecordWord = QStringLiteral("оаоа");

TestDirectory largeTown(int filler) {
    TestDirectory town = test::smallTown();
    town.organisation << QStringLiteral("666666\tОаоа\tСклад\tЛесная\t1\t\t\tЦентр");
    for (int i = 0; i < filler; ++i) {
        town.residential << QStringLiteral("%1\tОаоб Оаоб\tОаобная\t1\t\t1\tОаоб").arg(400000 + i);
    }
    return town;
}

TestDirectory village() {
    TestDirectory village;
    village.caption = "Село";
    village.residential = {"777777\tКузнецов Олег\tЛесная\t1\t\t1\tЦентр"};
    village.organisation = {"888888\tПочта\tОтделение\tЛесная\t2\t\t\tЦентр"};
    return village;
}

void postKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

// Selects the whole text and types `word` over it, every key posted at once.
void postWordOverText(QWidget* target, const QString& word) {
    postKey(target, Qt::Key_A, Qt::ControlModifier, QString());
    for (const QChar c : word) {
        postKey(target, 0, Qt::NoModifier, QString(c));
    }
}

}  // namespace

class WindowInputBurstTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { m_f.reset(); }

    void wordInOneBurstIsSearchedWhole_data();
    void wordInOneBurstIsSearchedWhole();
    void cellEditorKeepsEveryLetterOfABurst_data();
    void cellEditorKeepsEveryLetterOfABurst();
    void closingDuringAFillStillAsksToSave();
    void switchingDuringAFillListsOnlyTheNewDirectory();
    void restoringDuringAFillListsTheRestoredDirectory();
    void deleteDuringAFillAsksNothing();

private:
    void start(int filler) {
        m_f = std::make_unique<WindowFixture>();
        m_f->addDirectory(QStringLiteral("Город"), largeTown(filler));
        m_f->addDirectory(QStringLiteral("Село"), village());
        m_f->start({QStringLiteral("Город.qd")});
    }
    // A search of the whole large town begins; the window is back in its event loop before it
    // ends.
    void beginLongFill() {
        QLineEdit* line = m_f->edit("FullEd");
        line->setFocus();
        line->setText(kEveryRecordWord);
    }
    // The posted keys delivered, and every search they started listed.
    void settle() {
        QCoreApplication::processEvents();
        QTRY_VERIFY_WITH_TIMEOUT(!m_f->window->fillRunning(), kLongFillSeconds * 1000);
        QCoreApplication::processEvents();
    }
    void editFirstName(const QString& text) {
        m_f->edit("FullEd")->setText(QStringLiteral("иванов"));
        settle();
        m_f->replaceCell(2, 1, text);
        QVERIFY(m_f->control<QAction>("AcSave")->isEnabled());
    }

    std::unique_ptr<WindowFixture> m_f;
};

void WindowInputBurstTest::wordInOneBurstIsSearchedWhole_data() {
    QTest::addColumn<int>("filler");
    QTest::newRow("small town") << 0;
    QTest::newRow("during a walk of a large town") << kLargeTownFiller;
}

void WindowInputBurstTest::wordInOneBurstIsSearchedWhole() {
    QFETCH(int, filler);
    start(filler);
    beginLongFill();
    postWordOverText(m_f->edit("FullEd"), QStringLiteral("сидоров"));
    settle();
    QCOMPARE(m_f->edit("FullEd")->text(), QStringLiteral("сидоров"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Сидоров Пётр"});
    QCOMPARE(m_f->counter(), QStringLiteral("1 зап."));
}

void WindowInputBurstTest::cellEditorKeepsEveryLetterOfABurst_data() {
    wordInOneBurstIsSearchedWhole_data();
}

// The organisation tab is edited while the residential table fills again behind it (as a
// hand-over or a switch fills it), over the whole large town.
void WindowInputBurstTest::cellEditorKeepsEveryLetterOfABurst() {
    QFETCH(int, filler);
    start(filler);
    m_f->clickTab(1);
    m_f->edit("FullEd")->setText(kEveryRecordWord);
    settle();
    StringGrid* grid = m_f->orgTb();
    QCOMPARE(WindowFixture::column(grid, 2), QStringList{"Оаоа"});
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    grid->openEditor();
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    m_f->edit("HnumbEd")->setText(QStringLiteral("1"));
    const QString word = QStringLiteral("Ёлкин и сын");
    postWordOverText(editor, word);
    settle();
    QCOMPARE(editor->text(), word);
    QCOMPARE(WindowFixture::cell(grid, 2, 1), word);
    grid->closeEditor();

    m_f->edit("FullEd")->setText(QStringLiteral("лкин сын"));
    settle();
    QCOMPARE(WindowFixture::column(grid, 2), QStringList{word});
    m_f->run("AcSave");
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
    QVERIFY(m_f->fileHolds(QStringLiteral("Город.qd"), TableKind::Organisation, word));
}

void WindowInputBurstTest::closingDuringAFillStillAsksToSave() {
    start(kLargeTownFiller);
    editFirstName(QStringLiteral("Новиков"));
    beginLongFill();
    postWordOverText(m_f->edit("FullEd"), QStringLiteral("петрова"));
    m_f->boxes.answerNext(Answer::No);
    QVERIFY(m_f->window->close());
    QVERIFY(!m_f->boxes.shown().empty());
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::ConfirmOrCancel, std::string(messages::kSaveQuestion)}));
    settle();  // the keys reach a closed window
    QVERIFY(!m_f->window->fillRunning());
}

void WindowInputBurstTest::switchingDuringAFillListsOnlyTheNewDirectory() {
    start(kLargeTownFiller);
    editFirstName(QStringLiteral("Новиков"));
    beginLongFill();
    postWordOverText(m_f->edit("FullEd"), QStringLiteral("центр"));
    m_f->boxes.answerNext(Answer::No);
    m_f->choose(QStringLiteral(" Село"));
    QVERIFY(!m_f->boxes.shown().empty());
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::ConfirmOrCancel, std::string(messages::kSaveQuestion)}));
    settle();
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Село"));
    QCOMPARE(m_f->edit("FullEd")->text(), QStringLiteral("центр"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Кузнецов Олег"});
    // The other tab lists nothing of the town either.
    for (int row = 0; row < m_f->orgTb()->rowCount(); ++row) {
        QVERIFY(WindowFixture::cell(m_f->orgTb(), 2, row) != QStringLiteral("Аптека"));
    }
}

void WindowInputBurstTest::restoringDuringAFillListsTheRestoredDirectory() {
    start(kLargeTownFiller);
    m_f->boxes.answerNext(Answer::Yes);
    m_f->run("AcOptimize");
    settle();
    editFirstName(QStringLiteral("Новиков"));
    beginLongFill();
    postWordOverText(m_f->edit("FullEd"), QStringLiteral("иванов"));
    m_f->boxes.answerNext(Answer::Yes);
    m_f->run("N12");
    QVERIFY(!m_f->boxes.shown().empty());
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Confirm);
    settle();
    QCOMPARE(m_f->edit("FullEd")->text(), QStringLiteral("иванов"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Иванов Иван"});
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
}

// The grid is hidden while it is listed anew (here a walk of the whole town that finds
// nothing): no record is on screen to be deleted.
void WindowInputBurstTest::deleteDuringAFillAsksNothing() {
    start(kLargeTownFiller);
    beginLongFill();
    QVERIFY(m_f->window->fillRunning());
    m_f->boxes.answerNext(Answer::Yes);
    m_f->key(Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(m_f->boxes.shown().empty());
    m_f->edit("FullEd")->setText(QStringLiteral("иванов"));
    settle();
    QVERIFY(m_f->control<QAction>("AcDelete")->isEnabled());  // a record listed again
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
}

}  // namespace qd

QTEST_MAIN(qd::WindowInputBurstTest)
#include "window_input_burst_test.moc"
