// A command acts on what the user saw when it asked: the record its question named, the directory
// shown then. The questions here let the event loop run before they are answered, as a real box
// does, and the window changes meanwhile.

#include <QComboBox>
#include <QFile>

#include "store/optimiser.h"
#include "window/platform/window_texts.h"
#include "window_fixture.h"

namespace qd {

using test::ShownBox;
using test::WindowFixture;

class WindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void deleteActsOnTheRecordItNamed();
    void deleteOfARecordGoneMeanwhileDoesNothing();
    void optimiseOfADirectoryLeftMeanwhileDoesNothing();
    void restoreOfADirectoryLeftMeanwhileDoesNothing();
    void switchShowsTheDirectoryItAskedAbout();
    void ctrlInsertFromTheSearchLineAddsACountedRecord();
    void closingDuringAnOptimisationWaitsForIt();
    void aSaveTakesTheOpenEditAndNoKeyMeanwhile();
    void closingWithUnsavedChangesClosesOnceTheyAreSaved();
    void aLargePasteLandsWholeAndCounted();
    void windowKeysWorkFromEveryFocus_data();
    void windowKeysWorkFromEveryFocus();

private:
    // «Город», enough changes to be optimised, beside «Село».
    void startOnTheTownBesideTheVillage() {
        m_f->addDirectory(QStringLiteral("Город"), test::optimisableSmallTown());
        m_f->addDirectory(QStringLiteral("Село"), test::smallTown());
        m_f->start({QStringLiteral("Город.qd")});
    }
    QByteArray townFile() const {
        QFile file(m_f->folder().filePath(QStringLiteral("Город.qd")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The command's question is answered Yes once «Село» was opened meanwhile: nothing is done,
    // and that is said.
    void commandAnsweredAfterLeavingTheTown(const char* action) {
        m_f->boxes.answerNext(Answer::Yes);
        m_f->boxes.whileAsking([this] { m_f->choose(QStringLiteral(" Село")); });
        m_f->run(action);
        QCOMPARE(m_f->window->currentDirectoryName(), std::string("Село"));
        QCOMPARE(m_f->boxes.shown().back(),
                 (ShownBox{BoxKind::Information, std::string(messages::kDirectoryReplaced)}));
    }
    bool townFileHolds(const QString& text) const {
        return m_f->fileHolds(QStringLiteral("Город.qd"), TableKind::Residential, text);
    }
    QStringList namesListed() const {
        m_f->edit("FullEd")->clear();
        return WindowFixture::column(m_f->homeTB(), 2);
    }

    std::unique_ptr<WindowFixture> m_f;
};

// A search typed meanwhile lists another record in the row the question was about.
void WindowCommandsTest::deleteActsOnTheRecordItNamed() {
    m_f->startWithSmallTown();
    m_f->homeTB()->setCurrentCell(2, 2);
    m_f->boxes.answerNext(Answer::Yes);
    m_f->boxes.whileAsking([this] { m_f->edit("FullEd")->setText(QStringLiteral("сидоров")); });
    m_f->control<QAction>("AcDelete")->trigger();
    QCOMPARE(m_f->boxes.shown().front().text,
             messages::deleteRecordQuestion("222222", "Петрова Анна"));
    QCOMPARE(namesListed(), (QStringList{"Иванов Иван", "Сидоров Пётр"}));
}

void WindowCommandsTest::deleteOfARecordGoneMeanwhileDoesNothing() {
    m_f->startWithSmallTown();
    m_f->homeTB()->setCurrentCell(2, 2);
    m_f->boxes.answerNext(Answer::Yes);
    m_f->boxes.answerNext(Answer::Yes);
    m_f->boxes.whileAsking([this] { m_f->control<QAction>("AcDelete")->trigger(); });
    m_f->control<QAction>("AcDelete")->trigger();
    const std::vector<ShownBox>& shown = m_f->boxes.shown();
    QCOMPARE(shown.size(), std::size_t{3});
    QCOMPARE(shown[1].text, shown[0].text);
    QCOMPARE(shown[2], (ShownBox{BoxKind::Information, std::string(messages::kRecordGone)}));
    QCOMPARE(namesListed(), (QStringList{"Иванов Иван", "Сидоров Пётр"}));
}

void WindowCommandsTest::optimiseOfADirectoryLeftMeanwhileDoesNothing() {
    startOnTheTownBesideTheVillage();
    const QByteArray before = townFile();
    commandAnsweredAfterLeavingTheTown("AcOptimize");
    QCOMPARE(townFile(), before);
    QVERIFY(!m_f->folder().exists(QStringLiteral("Город.~qd")));
}

void WindowCommandsTest::restoreOfADirectoryLeftMeanwhileDoesNothing() {
    startOnTheTownBesideTheVillage();
    m_f->boxes.answerNext(Answer::Yes);
    m_f->run("AcOptimize");
    m_f->replaceCell(2, 1, QStringLiteral("Новиков"));
    m_f->run("AcSave");  // a change since the optimisation, saved: no question on leaving
    const QByteArray saved = townFile();
    commandAnsweredAfterLeavingTheTown("N12");
    QCOMPARE(townFile(), saved);
}

// Another entry chosen while the save question of a switch is open does not switch again; the
// directory the question was about is shown, and the chooser names it.
void WindowCommandsTest::switchShowsTheDirectoryItAskedAbout() {
    m_f->addDirectory(QStringLiteral("Город"), test::smallTown());
    m_f->addDirectory(QStringLiteral("Село"), test::smallTown());
    m_f->addDirectory(QStringLiteral("Хутор"), test::smallTown());
    m_f->start({QStringLiteral("Город.qd")});
    m_f->control<QAction>("AcAdd")->trigger();  // a change to ask about
    m_f->boxes.answerNext(Answer::No);
    m_f->boxes.whileAsking([this] {
        m_f->townBox()->setCurrentIndex(m_f->townBox()->findText(QStringLiteral(" Хутор")));
    });
    m_f->choose(QStringLiteral(" Село"));
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{1});
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Село"));
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Село"));
}

// The search line has the focus at start-up and after every search; the window's shortcuts
// still reach their commands from there, and the counter follows what they change.
void WindowCommandsTest::ctrlInsertFromTheSearchLineAddsACountedRecord() {
    m_f->startWithSmallTown();
    QLineEdit* line = m_f->edit("FullEd");
    line->setFocus();
    QCOMPARE(QApplication::focusWidget(), line);
    QTest::keyClick(line, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(m_f->homeTB()->rowCount(), 5);
    QCOMPARE(m_f->counter(), QStringLiteral("4 зап."));

    m_f->boxes.answerNext(Answer::Yes);
    line->setFocus();
    QTest::keyClick(line, Qt::Key_Delete, Qt::ControlModifier);  // the added record, current
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{1});
    QCOMPARE(m_f->counter(), QStringLiteral("3 зап."));
}

// The optimisation writes the file: the window stays until it is done, then closes.
void WindowCommandsTest::closingDuringAnOptimisationWaitsForIt() {
    m_f->addDirectory(QStringLiteral("Город"), test::optimisableSmallTown());
    m_f->start();
    m_f->boxes.answerNext(Answer::Yes);
    m_f->control<QAction>("AcOptimize")->trigger();
    QVERIFY(m_f->window->busy());
    QVERIFY(!m_f->control<QAction>("AcAdd")->isEnabled());  // no other command meanwhile
    QVERIFY(!m_f->window->close());
    QTRY_VERIFY_WITH_TIMEOUT(!m_f->window->isVisible(), WindowFixture::kLongestWork);
    QVERIFY(m_f->folder().exists(QStringLiteral("Город.~qd")));
    QCOMPARE(
        m_f->boxes.shown().back(),
        (ShownBox{BoxKind::Information, messages::optimisationDone(3, 1 + kOptimiseThreshold)}));
}

// The save commits the open editor before it writes; keys typed while it writes go nowhere, so
// the file holds the whole edit and the cell shows what was saved.
void WindowCommandsTest::aSaveTakesTheOpenEditAndNoKeyMeanwhile() {
    m_f->startWithSmallTown();
    QLineEdit* editor = m_f->typeOverCell(2, 1, QStringLiteral("Новиков"));
    m_f->control<QAction>("AcSave")->trigger();
    QVERIFY(m_f->window->busy());
    QVERIFY(!m_f->homeTB()->isEditorOpen());
    WindowFixture::type(editor, QStringLiteral("ий"));
    WindowFixture::type(m_f->homeTB(), QStringLiteral("ий"));
    m_f->settle();
    QVERIFY(townFileHolds(QStringLiteral("Новиков")));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Новиков"));
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());  // nothing typed meanwhile
}

// «Да» saves in the background: the window goes once the changes are in the file.
void WindowCommandsTest::closingWithUnsavedChangesClosesOnceTheyAreSaved() {
    m_f->startWithSmallTown();
    m_f->replaceCell(2, 1, QStringLiteral("Новиков"));
    m_f->boxes.answerNext(Answer::Yes);
    QVERIFY(!m_f->window->close());
    QVERIFY(m_f->window->isVisible());
    QVERIFY(m_f->window->busy());
    QTRY_VERIFY_WITH_TIMEOUT(!m_f->window->isVisible(), WindowFixture::kLongestWork);
    QVERIFY(townFileHolds(QStringLiteral("Новиков")));
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{1});  // the question only
}

// The records are made off the window's thread and added at once; the counter counts them all,
// and a close asked for meanwhile asks to save them.
void WindowCommandsTest::aLargePasteLandsWholeAndCounted() {
    constexpr int kLines = 5000;
    m_f->startWithSmallTown();
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        lines << QStringLiteral("%1\tНовосёлов Пётр\tВставочная\t%2").arg(200000 + i).arg(i);
    }
    lines.back() = QStringLiteral("299999\tПоследний Пётр\tВставочная\t1");
    m_f->clipboard.setText(test::pasteText(lines));
    const std::size_t before = m_f->window->directory()->residential.changes.entries().size();
    m_f->control<QAction>("AcPaste")->trigger();
    QVERIFY(m_f->window->busy());
    QVERIFY(!m_f->window->close());
    m_f->settle();
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::ConfirmOrCancel, std::string(messages::kSaveQuestion)}));
    QVERIFY(m_f->window->isVisible());  // unscripted: the answer of Esc, Cancel
    QCOMPARE(m_f->window->directory()->residential.changes.entries().size(), before + kLines);
    QCOMPARE(m_f->counter(), QStringLiteral("более 1000 зап."));
    QVERIFY(m_f->control<QAction>("AcSave")->isEnabled());
    m_f->edit("FullEd")->setText(QStringLiteral("последний"));
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Последний Пётр"});
}

void WindowCommandsTest::windowKeysWorkFromEveryFocus_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("search line") << "FullEd";
    QTest::newRow("grid") << "HomeTB";
    QTest::newRow("cell editor") << "editor";
    QTest::newRow("chooser") << "TownBox";
}

// F12 switches the mode, F1 shows the information, Enter moves on outside the grid and is the
// grid's own inside it.
void WindowCommandsTest::windowKeysWorkFromEveryFocus() {
    QFETCH(QString, focus);
    m_f->startWithSmallTown();
    const auto focusOn = [&]() -> QWidget* {
        if (focus == QStringLiteral("editor")) {
            m_f->typeOverCell(2, 1, QStringLiteral("Новиков"));
        } else {
            m_f->control<QWidget>(focus.toLatin1().constData())->setFocus();
        }
        return QApplication::focusWidget();
    };
    QWidget* focused = focusOn();
    QVERIFY(focused != nullptr);
    m_f->key(Qt::Key_Return);
    if (insideStringGrid(focused)) {
        QVERIFY(insideStringGrid(QApplication::focusWidget()));  // the grid's own Enter
    } else {
        QVERIFY(QApplication::focusWidget() != focused);
    }

    focusOn();
    m_f->key(Qt::Key_F12);
    QVERIFY(!m_f->window->universalSearch());
    m_f->key(Qt::Key_F12);
    QVERIFY(m_f->window->universalSearch());
    m_f->key(Qt::Key_F1);
    QVERIFY(m_f->help.isVisible());
}

}  // namespace qd

QTEST_MAIN(qd::WindowCommandsTest)
#include "window_commands_test.moc"
