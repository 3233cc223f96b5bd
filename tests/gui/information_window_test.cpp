/*
 * Checks the information window through its two memos, found by object name: Memo1 holds the
 * information text and Memo2 the help on a new directory. Texts are compared as plain-text lines,
 * with the description line and the "* *" marker line as anchors between what may change and what
 * must stay. Boldness and wrapping are read from the document and its layout, so that test shows
 * the window first. Other tests press keys and look at which memo is hidden and where the focus
 * goes. No window is shared between tests.
 */
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QtTest>

#include "store/cp1251.h"
#include "store/information_text.h"
#include "window/dialogs/information_window.h"
#include "window/platform/key_table.h"

namespace qd {
namespace {

QStringList linesOf(const QPlainTextEdit* memo) {
    return memo->toPlainText().split(QLatin1Char('\n'));
}

// Index of the first line holding the marker, or -1 when there is none. For a marker at index 12
// of 30 lines, size minus index is 18: the marker line and what follows it.
int markerLine(const QStringList& lines) {
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("* *"))) {
            return i;
        }
    }
    return -1;
}

// Judges a paragraph by its first fragment alone, so bold text that begins further along does not
// count.
bool isBold(const QTextBlock& block) {
    return block.begin().fragment().charFormat().fontWeight() >= QFont::Bold;
}

}  // namespace

class InformationWindowTest : public QObject {
    Q_OBJECT

private slots:
    void informationTextIsRestored();
    void storedFormIsScrambled();
    void paragraphsWrapAndHeadingsAloneAreBold();
    void descriptionReplacesTheEarlierOne();
    void newDirectoryHelpText();
    void textShownDependsOnTheHelp();
    // QtTest calls the slot with the _data suffix first, then runs the slot of the same name once
    // for each row it added.
    void enterAndEscClose_data();
    void enterAndEscClose();
    void tabReachesTheButton();
    void keysSectionListsTheKeyTable();
};

void InformationWindowTest::informationTextIsRestored() {
    const InformationWindow dialog;
    const QStringList lines = linesOf(dialog.findChild<QPlainTextEdit*>("Memo1"));
    // A text without the marker fails here as well, since markerLine() then gives -1.
    QVERIFY(markerLine(lines) >= information_text::kDescriptionLine);
    const QString text = lines.join('\n');
    for (const char* word : {"Ctrl+Ins", "Ctrl+Del", "F12", "Shift", "телефонный"}) {
        QVERIFY2(text.contains(QString::fromUtf8(word)), word);
    }
}

void InformationWindowTest::storedFormIsScrambled() {
    std::vector<std::string> lines = information_text::restoredLines();
    const std::vector<std::string> plain = lines;
    // Scrambling is its own inverse: the first call must change the lines and the second, on the
    // same vector, must bring the plain ones back.
    information_text::scramble(lines);
    QVERIFY(lines != plain);
    QVERIFY(lines[0].find("qd") == std::string::npos);
    information_text::scramble(lines);
    QVERIFY(lines == plain);
}

// The fault seen: all of the text bold, in short hard-wrapped lines.
void InformationWindowTest::paragraphsWrapAndHeadingsAloneAreBold() {
    InformationWindow dialog;
    dialog.showInformation();
    // Line breaks depend on the width of the memo, which is settled once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto* memo = dialog.findChild<QPlainTextEdit*>("Memo1");
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!memo->font().bold());

    QStringList headings;
    int wrapped = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        if (isBold(block)) {
            headings << block.text();
        }
        // The layout of a plain-text document breaks a block into lines on demand. Without this
        // call a block not yet painted could report no lines and would not be counted as wrapped.
        memo->document()->documentLayout()->blockBoundingRect(block);
        wrapped += block.layout()->lineCount() > 1 ? 1 : 0;
    }
    // The whole list is compared, so a bold body paragraph fails the test just as a heading that
    // lost its weight does.
    QCOMPARE(headings, (QStringList{QStringLiteral("qd — телефонный справочник"),
                                    QStringLiteral("ЗАГРУЖЕННАЯ БАЗА"), QStringLiteral("ПОИСК"),
                                    QStringLiteral("КЛАВИШИ"), QStringLiteral("МЕНЮ ТАБЛИЦЫ")}));
    QVERIFY2(wrapped >= 5, "the paragraphs should wrap to the window's width");
}

void InformationWindowTest::descriptionReplacesTheEarlierOne() {
    InformationWindow dialog;
    const auto* memo = dialog.findChild<QPlainTextEdit*>("Memo1");
    const QStringList before = linesOf(memo);
    // Lines from the marker to the end. The count has to stay the same however many lines the
    // description before the marker takes.
    const int tail = before.size() - markerLine(before);

    dialog.insertDescription(utf8ToCp1251("Первый город, все улицы"));
    dialog.insertDescription(utf8ToCp1251("Второй город"));
    QCOMPARE(linesOf(memo), before);  // taken in as the window is shown
    dialog.showInformation();

    const QStringList after = linesOf(memo);
    const int line = information_text::kDescriptionLine;
    QCOMPARE(after.mid(0, line), before.mid(0, line));
    // Only the last description given before showing appears, followed by one empty line and then
    // the marker: with the description at index n, the blank is at n + 1 and the marker at n + 2.
    QCOMPARE(after[line], QStringLiteral("Второй город"));
    QCOMPARE(after[line + 1], QString());
    QCOMPARE(markerLine(after), line + 2);
    QCOMPARE(after.size() - markerLine(after), tail);
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(!isBold(memo->document()->findBlockByNumber(line)));
}

void InformationWindowTest::newDirectoryHelpText() {
    const InformationWindow dialog;
    const auto* memo = dialog.findChild<QPlainTextEdit*>("Memo2");
    const QStringList lines = linesOf(memo);
    QCOMPARE(lines.size(), 25);
    QCOMPARE(lines[0], QStringLiteral("В этом окне задаются параметры новой"));
    QCOMPARE(lines[1], QString(25, ' ') + QStringLiteral("телефонной базы."));
    QCOMPARE(lines[3], QStringLiteral(" Поле \"Имя базы\" задает наименование файла "));
    QCOMPARE(lines[24], QStringLiteral("для определения полей в новой базе данных. "));
    // Blanks at line ends belong to the text, so a change that trims the lines fails here.
    for (int i : {4, 14}) {
        QVERIFY(lines[i].endsWith(' '));
    }
    // The text is laid out with blanks and its own line breaks, which wrapping would upset.
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
}

// The help for the new-directory dialog first, the information text next.
void InformationWindowTest::textShownDependsOnTheHelp() {
    InformationWindow dialog;
    const auto* memo2 = dialog.findChild<QPlainTextEdit*>("Memo2");
    // isHidden() reads the memo's own flag. isVisible() would be false for either memo here, as
    // the window is not shown yet.
    QVERIFY(memo2->isHidden());
    dialog.showNewDirectoryHelp();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QVERIFY(memo2->isVisible());
    dialog.showInformation();
    QVERIFY(dialog.isVisible());
    QVERIFY(memo2->isHidden());
}

void InformationWindowTest::enterAndEscClose_data() {
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("key");
    QTest::newRow("Enter in the information") << "Memo1" << int(Qt::Key_Return);
    QTest::newRow("Esc in the information") << "Memo1" << int(Qt::Key_Escape);
    QTest::newRow("Enter in the help") << "Memo2" << int(Qt::Key_Enter);
}

void InformationWindowTest::enterAndEscClose() {
    QFETCH(QString, memo);
    QFETCH(int, key);
    InformationWindow dialog;
    // The help is opened for the Memo1 rows too, so the keys must close the window whichever memo
    // receives them.
    dialog.showNewDirectoryHelp();
    QTest::keyClick(dialog.findChild<QPlainTextEdit*>(memo), Qt::Key(key));
    QVERIFY(!dialog.isVisible());
    // Closing only hides: the help stays the text shown.
    QVERIFY(!dialog.findChild<QPlainTextEdit*>("Memo2")->isHidden());
}

// Tab goes between the text shown and «Все ясно», which Space then presses.
void InformationWindowTest::tabReachesTheButton() {
    InformationWindow dialog;
    dialog.showInformation();
    auto* memo = dialog.findChild<QPlainTextEdit*>("Memo1");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Tab);
    auto* ok = dialog.findChild<QPushButton*>("OKBtn");
    // Asks the dialog for its own focus widget, which does not depend on the window being active
    // on the desktop.
    QCOMPARE(dialog.focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Tab);
    QCOMPARE(dialog.focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Backtab);
    QCOMPARE(dialog.focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Space);
    QVERIFY(!dialog.isVisible());
}

// The keys section holds the table the window's actions take their keys from, line by line, and
// the menu section still follows it.
void InformationWindowTest::keysSectionListsTheKeyTable() {
    const InformationWindow dialog;
    const QStringList lines = linesOf(dialog.findChild<QPlainTextEdit*>("Memo1"));
    const int heading = lines.indexOf(QStringLiteral("КЛАВИШИ"));
    QVERIFY(heading > 0);
    const auto keys = windowKeys();
    const int end = heading + 2 + static_cast<int>(keys.size());
    QVERIFY(end + 1 < lines.size());
    QCOMPARE(lines[end], QString());
    QCOMPARE(lines[end + 1], QStringLiteral("МЕНЮ ТАБЛИЦЫ"));
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        // Only the end of a line is compared, as the names of the keys stand before the
        // description.
        QVERIFY2(lines[heading + 2 + i].endsWith(
                     QString::fromUtf8(keys[i].what.data(), std::ssize(keys[i].what))),
                 qPrintable(lines[heading + 2 + i]));
    }
    for (const char* line :
         {"Ctrl+S — сохранить изменения", "Ctrl+F — поиск во всех справочниках сразу",
          "Shift+F10, Menu — меню у текущей ячейки таблицы"}) {
        QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
    }
}

}  // namespace qd

QTEST_MAIN(qd::InformationWindowTest)
#include "information_window_test.moc"
