// The window's colours come from the palette: on a dark one every text reads on its background,
// and a light one paints exactly the colours of the first form.

#include <QEvent>
#include <QImage>
#include <QPlainTextEdit>
#include <map>

#include "search/contrast.h"
#include "window/platform/palette_colours.h"
#include "window_fixture.h"

namespace QTest {
template <>
char* toString(const qd::Rgb& c) {
    return qstrdup(QByteArray::number(c.red) + ',' + QByteArray::number(c.green) + ',' +
                   QByteArray::number(c.blue));
}
}  // namespace QTest

namespace qd {

using test::WindowFixture;

namespace {

QPalette darkPalette() {
    QPalette dark;
    const QColor face(53, 53, 53);
    for (const auto role : {QPalette::Window, QPalette::Button}) {
        dark.setColor(role, face);
    }
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    for (const auto role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::HighlightedText}) {
        dark.setColor(role, QColor(240, 240, 240));
    }
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::Mid, QColor(80, 80, 80));
    return dark;
}

// A painted area as the eye reads it: the colour most of it has, and the one that stands out
// most from that.
struct Ink {
    Rgb background;
    Rgb text;
    double contrast() const { return contrastRatio(text, background); }
};

Ink inkOf(const QImage& picture, const QRect& area) {
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            ++counts[picture.pixel(x, y)];
        }
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto a, auto b) { return a.second < b.second; });
    Ink ink{toRgb(QColor(most->first)), toRgb(QColor(most->first))};
    for (const auto& [pixel, count] : counts) {
        if (contrastRatio(toRgb(QColor(pixel)), ink.background) > ink.contrast()) {
            ink.text = toRgb(QColor(pixel));
        }
    }
    return ink;
}

// The caption row and the first two listed rows of the residential grid, without the line
// under each; then the counter, plain and under the mouse.
std::vector<Ink> paintedInks(WindowFixture& f) {
    StringGrid* grid = f.homeTB();
    const QImage cells = grid->viewport()->grab().toImage();
    std::vector<Ink> inks;
    for (int row = 0; row < 3; ++row) {
        const QRect first = grid->cellRect(1, row);
        const QRect last = grid->cellRect(grid->colCount() - 1, row);
        inks.push_back(inkOf(cells, first.united(last).adjusted(0, 0, -1, -1)));
    }
    auto* counter = f.control<QLabel>("Label12");
    inks.push_back(inkOf(counter->grab().toImage(), counter->rect()));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(counter, &enter);
    inks.push_back(inkOf(counter->grab().toImage(), counter->rect()));
    return inks;
}

}  // namespace

class WindowThemeTest : public QObject {
    Q_OBJECT

private slots:
    void darkPaletteReadsEverywhere_data();
    void darkPaletteReadsEverywhere();
    void lightPaletteKeepsTheFirstFormsColours();
    void informationTextFollowsThePalette();
};

void WindowThemeTest::darkPaletteReadsEverywhere_data() {
    QTest::addColumn<bool>("whileRunning");
    QTest::newRow("from the start") << false;
    QTest::newRow("a theme changed while the program runs") << true;
}

void WindowThemeTest::darkPaletteReadsEverywhere() {
    QFETCH(bool, whileRunning);
    const QPalette before = QApplication::palette();
    WindowFixture f;
    if (!whileRunning) {
        QApplication::setPalette(darkPalette());
    }
    f.startWithSmallTown();
    if (whileRunning) {
        QApplication::setPalette(darkPalette());
        QCoreApplication::processEvents();  // the change reaches the windows as an event
    }
    const std::vector<Ink> inks = paintedInks(f);
    // The glyph of the exit button shows on the face as a graphic must (3:1).
    const QIcon exit = f.control<QAction>("AcExit")->icon();
    const Ink glyph =
        inkOf(exit.pixmap(16).toImage().convertToFormat(QImage::Format_RGB32), QRect(0, 0, 16, 16));
    QApplication::setPalette(before);
    QVERIFY(contrastRatio(glyph.text, toRgb(darkPalette().color(QPalette::Button))) >= 3.0);
    for (std::size_t i = 0; i < inks.size(); ++i) {
        QVERIFY2(inks[i].contrast() >= kReadableContrast,
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(inks[i].contrast())));
    }
    QCOMPARE(inks[0].background, toRgb(darkPalette().color(QPalette::Button)));
    // The alternate row stands apart from the others.
    QVERIFY(contrastRatio(inks[2].background, inks[1].background) > 1.05);
}

void WindowThemeTest::lightPaletteKeepsTheFirstFormsColours() {
    WindowFixture f;
    f.startWithSmallTown();
    const std::vector<Ink> inks = paintedInks(f);
    const Rgb face = toRgb(QApplication::palette().color(QPalette::Button));
    const Rgb black{0, 0, 0};
    const Rgb alternate =
        alternateRowColour(face, kDefaultContrastLevel, [](const Rgb& c) { return c; });
    QCOMPARE(inks[0].background, face);
    QCOMPARE(inks[1].background, face);
    QCOMPARE(inks[2].background, alternate);
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(inks[i].text == black, qPrintable(QString::number(i)));
    }
    QCOMPARE(inks[4].text, (Rgb{0, 0, 255}));
}

// The theme changes while the window exists, as it does when the desktop switches.
void WindowThemeTest::informationTextFollowsThePalette() {
    const QPalette before = QApplication::palette();
    InformationWindow help;
    QApplication::setPalette(darkPalette());
    QCoreApplication::processEvents();
    const auto* memo = help.findChild<QPlainTextEdit*>();
    const QPalette palette = memo->palette();
    QApplication::setPalette(before);
    QCOMPARE(toRgb(palette.color(QPalette::Base)), toRgb(darkPalette().color(QPalette::Button)));
    QVERIFY(contrastRatio(toRgb(palette.color(QPalette::Text)),
                          toRgb(palette.color(QPalette::Base))) >= kReadableContrast);
}

}  // namespace qd

QTEST_MAIN(qd::WindowThemeTest)
#include "window_theme_test.moc"
