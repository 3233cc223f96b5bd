/*
 * Checks that the grid's columns are wide enough for their text in several sizes and weights of
 * the desktop's font. The tests go from the font's measures to the captions' pixel widths and then
 * to the finished column widths, which combine the widths in a directory's header with a scaling
 * made for the font. The tables come from a header built in memory, so no directory file is
 * needed. Expected widths are measured with the same font, so the results do not depend on which
 * face is installed.
 */
#include <QApplication>
#include <QFontMetricsF>
#include <QtTest>

#include "store/directory_creation.h"
#include "window/platform/grid_column_widths.h"

namespace qd {
namespace {

// A new directory of 7-digit numbers with every field, as loading sees its tables.
struct NewDirectory {
    // The header comes first, since the field tables and column counts are derived from it. The
    // loop can read each table's kind because the member initialisers have run before this body.
    NewDirectory() {
        NewDirectoryParams params;
        params.digitsText = "7";
        header = buildNewHeader(params);
        for (Table* table : {&residential, &organisation}) {
            table->fields = buildFieldTables(header, table->kind);
            table->columnCount = header.columnCount(table->kind);
        }
    }
    DirectoryHeader header;
    Table residential{TableKind::Residential};
    Table organisation{TableKind::Organisation};
};

// The desktop's face at another size.
QFont faceAt(int pointSize, bool bold = false) {
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

class GridColumnWidthsTest : public QObject {
    Q_OBJECT

private slots:
    void measuresOfTheFace();
    void captionsOfTheColumnsInDisplayOrder();
    void numbersAndCaptionsFitTheirColumnsInAnyFace_data();
    void numbersAndCaptionsFitTheirColumnsInAnyFace();
};

void GridColumnWidthsTest::measuresOfTheFace() {
    const QFont font = faceAt(8);
    const QFontMetricsF metrics(font);
    const GridFontMeasures measures = gridFontMeasures(font);
    // The average is the advance of the 52 Latin letters, both cases, set as one string and
    // divided by 52.
    QCOMPARE(measures.averageCharWidth,
             metrics.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLM"
                                                      "NOPQRSTUVWXYZ")) /
                 52);
    // In a proportional face digits may differ in width, so the measure has to cover a wide digit
    // as well as a narrow one.
    QVERIFY(measures.digitWidth >= metrics.horizontalAdvance(QStringLiteral("8")));
    QVERIFY(measures.digitWidth >= metrics.horizontalAdvance(QStringLiteral("1")));

    QFont larger = font;
    larger.setPointSize(16);
    // Twice the point size should give about twice the width; 1.5 leaves room for rounding and
    // hinting.
    QVERIFY(gridFontMeasures(larger).averageCharWidth > 1.5 * measures.averageCharWidth);
}

void GridColumnWidthsTest::captionsOfTheColumnsInDisplayOrder() {
    const NewDirectory d;
    const QFont font = faceAt(8);
    const QFontMetricsF metrics(font);
    const ColumnWidths pixels = captionTextPixels(font, d.organisation);
    // Advances can be fractional and are rounded up, so an advance of 37.2 needs 38 pixels;
    // rounding down would cut the caption.
    QCOMPARE(pixels[0], qCeil(metrics.horizontalAdvance(QStringLiteral("Номер"))));
    QCOMPARE(pixels[1], qCeil(metrics.horizontalAdvance(QStringLiteral("Организация"))));
    QCOMPARE(pixels[7], qCeil(metrics.horizontalAdvance(QStringLiteral("район"))));
    // The array has the same length for both tables, and slots past a table's last column stay
    // zero.
    QCOMPARE(captionTextPixels(font, d.residential)[7], 0);  // seven columns only
}

// The fault seen: the last digit of a 7-digit number and short captions cut in the default face.
void GridColumnWidthsTest::numbersAndCaptionsFitTheirColumnsInAnyFace_data() {
    // The names and types here must match the QFETCH lines of the test, which Qt runs once for
    // each row.
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::newRow("the window's face") << 8 << false;
    QTest::newRow("bold") << 8 << true;
    QTest::newRow("larger") << 12 << false;
    QTest::newRow("smaller") << 6 << false;
}

void GridColumnWidthsTest::numbersAndCaptionsFitTheirColumnsInAnyFace() {
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    const QFont font = faceAt(pointSize, bold);
    const QFontMetricsF metrics(font);
    const NewDirectory d;
    for (const Table* table : {&d.residential, &d.organisation}) {
        const TableWidthScaling scaling = gridWidthScaling(font, d.header, *table);
        const ColumnWidths shown =
            shownColumnWidths(scaling, headerColumnWidths(d.header, table->kind));
        const auto fields = fieldDescriptors(table->kind);
        for (int column = 1; column <= table->columnCount; ++column) {
            // Columns count from 1 but the widths from 0, so column 1 reads shown[0]. The inset is
            // taken off twice, for the left and the right edge of the cell.
            const int room = shown[static_cast<std::size_t>(column - 1)] - 2 * kCellTextInset;
            // Display order can differ from field order, so the caption is found through the
            // column's field and not by the column's own number.
            const auto field = static_cast<std::size_t>(table->fields.fieldOfColumn[column]);
            const QString caption = QString::fromUtf8(
                fields[field].columnCaption.data(), qsizetype(fields[field].columnCaption.size()));
            QVERIFY2(metrics.horizontalAdvance(caption) <= room, qPrintable(caption));
            if (field == 0) {
                // Seven digits, as the directory was built for, with repeated wide digits and a
                // mix with narrow ones.
                for (const char* number : {"2207171", "8888888", "0000000"}) {
                    QVERIFY2(metrics.horizontalAdvance(QString::fromLatin1(number)) <= room,
                             number);
                }
            }
        }
    }
}

}  // namespace qd

QTEST_MAIN(qd::GridColumnWidthsTest)
#include "grid_column_widths_test.moc"
