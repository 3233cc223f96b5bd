/*
 * Tests SystemClipboard against Qt's own clipboard object: one side writes and the other reads, so
 * that the conversion between Windows-1251 and Unicode is seen in both directions. The clipboard
 * is shared by the tests, and each puts its own content there before it reads.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include "store/cp1251.h"
#include "window/platform/clipboard.h"

namespace qd {

class ClipboardTest : public QObject {
    Q_OBJECT

private slots:
    void textTravelsAsWindows1251();
    void lineFeedsBecomeLineBreaks();
    void clipboardWithoutTextReadsEmpty();
};

void ClipboardTest::textTravelsAsWindows1251() {
    SystemClipboard clipboard;
    const std::string row = utf8ToCp1251("Иванов Пётр\t123456\t\r");
    clipboard.setText(row);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Иванов Пётр\t123456\t\r"));
    QCOMPARE(clipboard.text(), row);
}

// Other programs, and Qt itself on Windows, hand lines over with LF alone.
void ClipboardTest::lineFeedsBecomeLineBreaks() {
    // A lone LF gains a CR, the CR LF pair is not doubled, and a lone CR stays as it is.
    QGuiApplication::clipboard()->setText(QStringLiteral("один\nдва\r\nтри\rчетыре"));
    QCOMPARE(SystemClipboard().text(), utf8ToCp1251("один\r\nдва\r\nтри\rчетыре"));
}

void ClipboardTest::clipboardWithoutTextReadsEmpty() {
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    QCOMPARE(SystemClipboard().text(), std::string());
    QGuiApplication::clipboard()->clear();
    QCOMPARE(SystemClipboard().text(), std::string());
}

}  // namespace qd

QTEST_MAIN(qd::ClipboardTest)
#include "clipboard_test.moc"
