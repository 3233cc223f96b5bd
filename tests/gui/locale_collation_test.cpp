/*
 * Checks the order that sortedPositions gives to cells compared by RussianCollation. Each data row
 * supplies a slash-separated list of cells and the positions expected after sorting.
 * sortedByCollation numbers the cells, converts them from UTF-8 to cp1251 and returns the sorted
 * positions, which sortsRows compares with the expected list.
 */
#include <QtTest>
#include <string>
#include <vector>

#include "search/record_cells.h"
#include "search/sort_keys.h"
#include "store/cp1251.h"
#include "window/platform/locale_collation.h"

namespace qd {

class LocaleCollationTest : public QObject {
    Q_OBJECT

private slots:
    void sortsRows_data();
    void sortsRows();
};

// Cells separated by '/', listed at positions 10, 20, 30 ... in that order.
std::vector<std::uint32_t> sortedByCollation(const QString& cells) {
    std::vector<std::string> texts;
    for (const QString& cell : cells.split('/')) {
        texts.push_back(utf8ToCp1251(cell.toStdString()));
    }
    // Built once texts has stopped growing, since a reallocation would invalidate any view into
    // its strings.
    std::vector<SortRow> rows;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        rows.push_back({static_cast<std::uint32_t>(10 * (i + 1)), texts[i]});
    }
    return sortedPositions(rows, RussianCollation());
}

void LocaleCollationTest::sortsRows_data() {
    QTest::addColumn<QString>("cells");
    QTest::addColumn<std::vector<std::uint32_t>>("order");
    // The cells stand at 10 to 40: 5 comes first by value, then 12а ahead of the plain 12 it
    // continues, and 100 last.
    QTest::newRow("numbers by value")
        << "100/12/12а/5" << std::vector<std::uint32_t>{40, 30, 20, 10};
    QTest::newRow("continued texts first")
        << "Иванов/Ивановы/Иванова" << std::vector<std::uint32_t>{30, 20, 10};
    QTest::newRow("alphabet, case ignored") << "яков/Борисов/абрамов/Ёлкин/елисеев/Жуков"
                                            << std::vector<std::uint32_t>{30, 20, 50, 40, 60, 10};
    // Spellings that differ in case alone tie, so 10, 30 and 40 keep their order after Андреев.
    QTest::newRow("equal cells in store order")
        << "иванов/Андреев/ИВАНОВ/Иванов" << std::vector<std::uint32_t>{20, 10, 30, 40};
    QTest::newRow("digits before letters")
        << "б/2/а/1" << std::vector<std::uint32_t>{40, 20, 30, 10};
}

void LocaleCollationTest::sortsRows() {
    QFETCH(QString, cells);
    QFETCH(std::vector<std::uint32_t>, order);
    QCOMPARE(sortedByCollation(cells), order);
}

}  // namespace qd

QTEST_GUILESS_MAIN(qd::LocaleCollationTest)
#include "locale_collation_test.moc"
