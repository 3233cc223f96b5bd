// The towns of the chooser as one model: in the user's alphabetical order, each once, with the
// file the all-towns window loads.

#include <QtTest>

#include "window/directory/town_list_model.h"

namespace qd {

class TownListModelTest : public QObject {
    Q_OBJECT

private slots:
    void entriesKeepTheirOrderOnceEach();
};

void TownListModelTest::entriesKeepTheirOrderOnceEach() {
    TownListModel towns;
    for (const char* entry : {" Село", " город", " Хутор *другие", " Аул", " ГОРОД"}) {
        towns.add(entry);
    }
    QStringList shown;
    for (int row = 0; row < towns.rowCount(); ++row) {
        shown << towns.data(towns.index(row)).toString();
    }
    QCOMPARE(shown, (QStringList{" Аул", " город", " Село", " Хутор *другие"}));
    QCOMPARE(towns.find(" Город"), 1);
    QCOMPARE(towns.find(" Посёлок"), -1);
    const std::vector<TownPlace> places = towns.places("/towns");
    QCOMPARE(places.size(), std::size_t{4});
    QCOMPARE(places[2].entry, std::string(" Село"));
    QCOMPARE(QString::fromStdString(places[2].file.string()), QStringLiteral("/towns/Село.qd"));
}

}  // namespace qd

QTEST_MAIN(qd::TownListModelTest)
#include "town_list_model_test.moc"
