// The splash never covers a message box or dialog: it steps aside while one is shown and comes
// back after it, and the cursor is the box's arrow meanwhile. Its text reads in every theme.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "search/contrast.h"
#include "window/dialogs/splash_window.h"
#include "window/platform/message_boxes.h"
#include "window/platform/palette_colours.h"

namespace qd {
namespace {

Qt::CursorShape shownCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

// What the screen showed while the modal window was open.
struct InsideModal {
    bool modalShown = false;
    bool splashVisible = true;
    Qt::CursorShape cursor = Qt::BlankCursor;
};

// Looks at the screen once the modal window runs, then closes it as Esc would.
InsideModal whileModal(const SplashWindow& splash, const std::function<void()>& openModal) {
    InsideModal seen;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        seen.modalShown = modal != nullptr && modal->isVisible();
        seen.splashVisible = splash.isVisible();
        seen.cursor = shownCursor();
        if (modal != nullptr) {
            modal->close();
        }
    });
    openModal();
    return seen;
}

}  // namespace

class SplashWindowTest : public QObject {
    Q_OBJECT

private slots:
    void noSplashIsVisibleWhileAMessageBoxIsShown_data();
    void noSplashIsVisibleWhileAMessageBoxIsShown();
    void noSplashIsVisibleWhileADialogIsShown();
    void aSplashHiddenByItsOwnerStaysHidden();
    void textReadsOnADarkPaletteAndALightOneKeepsTheFormsColours();
    void aSplashDismissedWhileABoxIsShownStaysHidden();
};

void SplashWindowTest::noSplashIsVisibleWhileAMessageBoxIsShown_data() {
    QTest::addColumn<BoxKind>("kind");
    QTest::newRow("error") << BoxKind::Error;
    QTest::newRow("information") << BoxKind::Information;
    QTest::newRow("save question") << BoxKind::Confirm;
    QTest::newRow("question with cancel") << BoxKind::ConfirmOrCancel;
    QTest::newRow("choice") << BoxKind::Choice;
}

void SplashWindowTest::noSplashIsVisibleWhileAMessageBoxIsShown() {
    QFETCH(BoxKind, kind);
    SplashWindow splash;
    splash.show();
    QtMessageBoxes boxes;
    const InsideModal seen = whileModal(splash, [&] {
        switch (kind) {
            case BoxKind::Error:
                return boxes.error("Файл справочника «Битый.qd» поврежден.");
            case BoxKind::Information:
                return boxes.information("Сведения");
            case BoxKind::Confirm:
                return void(boxes.confirm("Сохранить изменения базы?"));
            case BoxKind::ConfirmOrCancel:
                return void(boxes.confirmOrCancel("Сохранить изменения базы?"));
            case BoxKind::Choice:
                return void(boxes.choose("Загрузить заново?", "Загрузить", "Продолжить"));
        }
    });
    QVERIFY(seen.modalShown);
    QVERIFY(!seen.splashVisible);
    QCOMPARE(seen.cursor, Qt::ArrowCursor);
    // The work goes on: the splash and its hourglass are back.
    QVERIFY(splash.isVisible());
    QCOMPARE(shownCursor(), Qt::WaitCursor);

    // Two boxes in a row, then the end of the work.
    const InsideModal second = whileModal(splash, [&] { boxes.information("Второе"); });
    QVERIFY(!second.splashVisible);
    QVERIFY(splash.isVisible());
    splash.hide();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void SplashWindowTest::noSplashIsVisibleWhileADialogIsShown() {
    SplashWindow splash;
    splash.show();
    QDialog dialog;
    const InsideModal seen = whileModal(splash, [&] { dialog.exec(); });
    QVERIFY(seen.modalShown);
    QVERIFY(!seen.splashVisible);
    QVERIFY(splash.isVisible());
}

// Without a splash on screen a box brings none up.
void SplashWindowTest::aSplashHiddenByItsOwnerStaysHidden() {
    SplashWindow splash;
    splash.show();
    splash.hide();
    QtMessageBoxes boxes;
    const InsideModal seen = whileModal(splash, [&] { boxes.error("Ошибка"); });
    QVERIFY(seen.modalShown);
    QVERIFY(!splash.isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void SplashWindowTest::textReadsOnADarkPaletteAndALightOneKeepsTheFormsColours() {
    const auto colours = [](const SplashWindow& splash) {
        const auto* text = splash.findChild<QLabel*>("Label1");
        const auto* edge = splash.findChild<QLabel*>("Label3");
        return std::tuple{text->parentWidget()->palette().color(QPalette::Window),
                          text->palette().color(QPalette::WindowText),
                          edge->palette().color(QPalette::WindowText)};
    };
    const SplashWindow light;
    QCOMPARE(colours(light),
             std::tuple(QColor(0xC0, 0xC0, 0xC0), QColor(0x00, 0x00, 0x80), QColor(Qt::white)));

    const QPalette before = QApplication::palette();
    QPalette dark = before;
    for (const auto role : {QPalette::Window, QPalette::Button}) {
        dark.setColor(role, QColor(53, 53, 53));
    }
    dark.setColor(QPalette::WindowText, QColor(240, 240, 240));
    QApplication::setPalette(dark);
    const SplashWindow splash;
    QApplication::setPalette(before);
    const auto [face, text, edge] = colours(splash);
    QCOMPARE(face, QColor(53, 53, 53));
    QVERIFY(contrastRatio(toRgb(text), toRgb(face)) >= kReadableContrast);
    QVERIFY(contrastRatio(toRgb(text), toRgb(edge)) >= kReadableContrast);  // the edge sets it off
}

// The work ended while a box was open: the splash stays away once the box goes, and may announce
// the next work.
void SplashWindowTest::aSplashDismissedWhileABoxIsShownStaysHidden() {
    SplashWindow splash;
    splash.show();
    QtMessageBoxes boxes;
    QTimer::singleShot(0, [&] { splash.dismiss(); });  // before the box is looked at and closed
    const InsideModal seen = whileModal(splash, [&] { boxes.error("Ошибка"); });
    QVERIFY(!seen.splashVisible);
    QVERIFY(!splash.isVisible());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    splash.show();  // the next work, done at once
    splash.dismiss();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    splash.show();
    const InsideModal next = whileModal(splash, [&] { boxes.error("Ошибка"); });
    QVERIFY(!next.splashVisible);
    QVERIFY(splash.isVisible());
    splash.dismiss();
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

}  // namespace qd

QTEST_MAIN(qd::SplashWindowTest)
#include "splash_window_test.moc"
