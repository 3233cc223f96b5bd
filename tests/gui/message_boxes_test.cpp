/*
 * Checks how message boxes are built, how a click is turned into an answer, and the scripted
 * double that other tests use in their place. Most tests inspect a box without showing it:
 * makeMessageBox() or makeChoiceBox() builds it and answerOf() maps the clicked button, or null
 * for none, to an answer. Only the tests of the title width and of the Alt keys put a box on
 * screen, as both depend on a shown window.
 */
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <utility>

#include "doubles/scripted_message_boxes.h"
#include "window/platform/message_boxes.h"

namespace qd {

class MessageBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsOfEachKind_data();
    void buttonsOfEachKind();
    void answers();
    void choiceCarriesItsCaptions();
    void lineBreaksOfMessages();
    void scriptedDoubleRecordsEveryBox();
    void wideEnoughForTheTitle();
    void altWithTheMarkedLetterAnswers();
};

void MessageBoxesTest::buttonsOfEachKind_data() {
    QTest::addColumn<BoxKind>("kind");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("defaultCaption");
    QTest::addColumn<QString>("escapeCaption");
    // Columns: kind, captions, default button, escape button. Where there is no cancel button, Esc
    // falls to the negative answer, or to the sole button.
    QTest::newRow("error") << BoxKind::Error << QStringList{"ОК"} << "ОК"
                           << "ОК";
    QTest::newRow("information") << BoxKind::Information << QStringList{"ОК"} << "ОК"
                                 << "ОК";
    QTest::newRow("confirm") << BoxKind::Confirm << QStringList{"&Да", "&Нет"} << "&Да"
                             << "&Нет";
    QTest::newRow("confirm or cancel")
        << BoxKind::ConfirmOrCancel << QStringList{"&Да", "&Нет", "&Отмена"} << "&Да"
        << "&Отмена";
}

void MessageBoxesTest::buttonsOfEachKind() {
    QFETCH(BoxKind, kind);
    QFETCH(QStringList, captions);
    QFETCH(QString, defaultCaption);
    QFETCH(QString, escapeCaption);
    const auto box = makeMessageBox(kind, "Текст", nullptr);
    QStringList shown;
    for (const QAbstractButton* button : box->buttons()) {
        shown << button->text();
    }
    // The order of the buttons differs between platforms, so both lists are sorted and only the
    // set of captions counts.
    shown.sort();
    captions.sort();
    QCOMPARE(shown, captions);
    QCOMPARE(box->defaultButton()->text(), defaultCaption);
    QCOMPARE(box->escapeButton()->text(), escapeCaption);
}

// Esc and the close button click nothing or the escape button.
void MessageBoxesTest::answers() {
    const auto confirm = makeMessageBox(BoxKind::Confirm, "?", nullptr);
    // A null button stands for a box closed without a click. It has to give the same answer as the
    // escape button, so dismissing a question never confirms it.
    QCOMPARE(answerOf(BoxKind::Confirm, *confirm, nullptr), Answer::No);
    QCOMPARE(answerOf(BoxKind::Confirm, *confirm, confirm->button(QMessageBox::Yes)), Answer::Yes);
    QCOMPARE(answerOf(BoxKind::Confirm, *confirm, confirm->escapeButton()), Answer::No);

    const auto three = makeMessageBox(BoxKind::ConfirmOrCancel, "?", nullptr);
    QCOMPARE(answerOf(BoxKind::ConfirmOrCancel, *three, nullptr), Answer::Cancel);
    QCOMPARE(answerOf(BoxKind::ConfirmOrCancel, *three, three->button(QMessageBox::No)),
             Answer::No);

    const auto error = makeMessageBox(BoxKind::Error, "!", nullptr);
    QCOMPARE(answerOf(BoxKind::Error, *error, nullptr), Answer::Ok);
}

void MessageBoxesTest::choiceCarriesItsCaptions() {
    const auto box = makeChoiceBox("?", "Загрузить заново", "Продолжить работу", nullptr);
    QCOMPARE(box->buttons().size(), 2);
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Загрузить заново"));
    QCOMPARE(box->escapeButton()->text(), QStringLiteral("Продолжить работу"));
    // The first caption answers Yes and the second No, whatever the words say. The first is also
    // the default button.
    QCOMPARE(answerOf(BoxKind::Choice, *box, box->defaultButton()), Answer::Yes);
    QCOMPARE(answerOf(BoxKind::Choice, *box, box->escapeButton()), Answer::No);
    QCOMPARE(answerOf(BoxKind::Choice, *box, nullptr), Answer::No);
}

void MessageBoxesTest::lineBreaksOfMessages() {
    const auto box = makeMessageBox(BoxKind::Information, "Первая\r\nвторая", nullptr);
    // Messages may carry CR LF breaks; the box must hold plain line feeds.
    QCOMPARE(box->text(), QStringLiteral("Первая\nвторая"));
    QCOMPARE(box->icon(), QMessageBox::Information);
}

void MessageBoxesTest::scriptedDoubleRecordsEveryBox() {
    test::ScriptedMessageBoxes boxes;
    // One answer is queued for the four questions below. The error box does not use it up, so the
    // first question gets Yes, and the later ones fall back to No, Cancel and No.
    boxes.answerNext(Answer::Yes);
    // Called through the interface, as the windows under test do.
    MessageBoxes& asked = boxes;
    asked.error("ошибка");
    QCOMPARE(asked.confirm("первый?"), Answer::Yes);
    QCOMPARE(asked.confirm("второй?"), Answer::No);
    QCOMPARE(asked.confirmOrCancel("третий?"), Answer::Cancel);
    QCOMPARE(asked.choose("какой?", "этот", "тот"), Answer::No);
    asked.information("сведения");
    const std::vector<test::ShownBox> expected{{BoxKind::Error, "ошибка"},
                                               {BoxKind::Confirm, "первый?"},
                                               {BoxKind::Confirm, "второй?"},
                                               {BoxKind::ConfirmOrCancel, "третий?"},
                                               {BoxKind::Choice, "какой?", {"этот", "тот"}},
                                               {BoxKind::Information, "сведения"}};
    // Order, kind, text and the captions of a choice all have to match; boxes that ask nothing are
    // recorded too.
    QVERIFY(boxes.shown() == expected);
}

// The fault seen: «Подтвержд... справочник», the title cut to the width of a short question.
void MessageBoxesTest::wideEnoughForTheTitle() {
    // The display name belongs to the whole application, so it also stays set for the tests that
    // run after this one.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Телефонный справочник"));
    for (const BoxKind kind : {BoxKind::Confirm, BoxKind::Error}) {
        const auto box = makeMessageBox(kind, "?", nullptr);
        const QString shownTitle = box->windowTitle() + QStringLiteral(" — Телефонный справочник");
        // Strictly more than the text alone, because the title bar needs room beyond its title.
        QVERIFY(titleBarWidth(*box) > QFontMetrics(box->font()).horizontalAdvance(shownTitle));
        box->show();
        // Measured after show(), as a message box settles its size when it is shown.
        QVERIFY(box->width() >= titleBarWidth(*box));
    }
}

void MessageBoxesTest::altWithTheMarkedLetterAnswers() {
    // The letters are those marked with & in the captions: &Да, &Нет and &Отмена.
    for (const auto& [letter, answer] : {std::pair{u'Д', Answer::Yes}, std::pair{u'Н', Answer::No},
                                         std::pair{u'О', Answer::Cancel}}) {
        // A new box for each letter, since clickedButton() would otherwise still report the
        // previous one.
        const auto box = makeMessageBox(BoxKind::ConfirmOrCancel, "?", nullptr);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        // QTest types Latin keys only; this is the shortcut step of its key press.
        QVERIFY(qt_sendShortcutOverrideEvent(box.get(), 0, QChar(letter).unicode(), Qt::AltModifier,
                                             QString(QChar(letter))));
        QTRY_VERIFY(box->clickedButton() != nullptr);  // a mnemonic clicks a moment later
        QCOMPARE(answerOf(BoxKind::ConfirmOrCancel, *box, box->clickedButton()), answer);
    }
}

}  // namespace qd

QTEST_MAIN(qd::MessageBoxesTest)
#include "message_boxes_test.moc"
