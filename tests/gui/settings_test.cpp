/*
 * Checks how user settings travel between the program and its store of texts, in both directions.
 * Reading is tried on an in-memory store with missing, good and malformed texts, where anything
 * unusable has to give the default. Writing is tried once through a real QSettings file that is
 * opened again afterwards, and once in memory to see which keys are written at all.
 */
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "doubles/memory_settings_store.h"
#include "store/loader.h"
#include "window/platform/settings.h"

namespace qd {

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void missingValuesReadAsDefaults();
    void storedValuesAreRead();
    void malformedValuesReadAsDefaults_data();
    void malformedValuesReadAsDefaults();
    void valuesAreWrittenAsText();
    void colourValuesOnlyWhenAsked();
    void aPlaceThatMakesNoSenseIsNone();
    void webAddress();
};

void SettingsTest::missingValuesReadAsDefaults() {
    const test::MemorySettingsStore store;
    const UserSettings settings = readUserSettings(store);
    QCOMPARE(settings.lastBase, QString());
    QCOMPARE(settings.universalSearch, true);
    QCOMPARE(settings.contrast, 3);
    QCOMPARE(settings.zebra, true);
}

void SettingsTest::storedValuesAreRead() {
    test::MemorySettingsStore store;
    // Each stored value differs from the default checked above, so a reader that ignored the store
    // would fail on every field.
    store.setText("LastBase", "Демоград");
    store.setText("USearch", "0");
    store.setText("Contrast", "11");
    store.setText("Zebra", "0");
    const UserSettings settings = readUserSettings(store);
    QCOMPARE(settings.lastBase, QStringLiteral("Демоград"));
    QCOMPARE(settings.universalSearch, false);
    QCOMPARE(settings.contrast, 11);
    QCOMPARE(settings.zebra, false);

    // A switch is on for every integer but 0.
    store.setText("USearch", "-2");
    QCOMPARE(readUserSettings(store).universalSearch, true);
}

void SettingsTest::malformedValuesReadAsDefaults_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "on";
    QTest::newRow("fraction") << "1.5";
    QTest::newRow("trailing letters") << "5x";
    // An integer in form, but beyond the range of a 32-bit int.
    QTest::newRow("too big") << "99999999999";
}

void SettingsTest::malformedValuesReadAsDefaults() {
    QFETCH(QString, stored);
    test::MemorySettingsStore store;
    // One bad text goes to all three keys, so each row tries the two switches and the number
    // alike.
    for (const char* key : {"USearch", "Contrast", "Zebra"}) {
        store.setText(key, stored);
    }
    const UserSettings settings = readUserSettings(store);
    QCOMPARE(settings.universalSearch, true);
    QCOMPARE(settings.contrast, 3);
    QCOMPARE(settings.zebra, true);
}

// The real store, over a throwaway file instead of the user's own settings.
void SettingsTest::valuesAreWrittenAsText() {
    QTemporaryDir folder;
    const QString file = folder.filePath("settings.ini");
    {
        // The end of the block destroys the store and the QSettings handed to it, which writes
        // pending values to the file before it is opened again below.
        QtSettingsStore store(std::make_unique<QSettings>(file, QSettings::IniFormat));
        writeUserSettings(store, {"Демоград", false, 5, true, Box{-20, 50, 800, 500}},
                          ColourSettings::Write);
    }
    const QSettings written(file, QSettings::IniFormat);
    QCOMPARE(written.value("LastBase").toString(), QStringLiteral("Демоград"));
    QCOMPARE(written.value("USearch").toString(), QStringLiteral("0"));
    QCOMPARE(written.value("Contrast").toString(), QStringLiteral("5"));
    QCOMPARE(written.value("Zebra").toString(), QStringLiteral("1"));
    // The last two numbers are the size and must be positive; the first two may be negative, as
    // -20 is here.
    QCOMPARE(written.value("Position").toString(), QStringLiteral("-20 50 800 500"));

    const QtSettingsStore again(std::make_unique<QSettings>(file, QSettings::IniFormat));
    const UserSettings read = readUserSettings(again);
    QCOMPARE(read.lastBase, QStringLiteral("Демоград"));
    QCOMPARE(read.contrast, 5);
    QVERIFY(read.place == (Box{-20, 50, 800, 500}));
}

// A place that is not four integers with a positive size is no place: the first start's size
// is taken instead.
void SettingsTest::aPlaceThatMakesNoSenseIsNone() {
    // Wrong counts, words, a zero or negative size and commas as separators are all refused. The
    // text doubles as the failure message, to tell which one got through.
    for (const char* text :
         {"", "1 2 3", "1 2 3 4 5", "a b c d", "10 10 0 300", "10 10 300 -1", "1,2,3,4"}) {
        test::MemorySettingsStore store;
        store.setText("Position", text);
        QVERIFY2(!readUserSettings(store).place, text);
    }
    test::MemorySettingsStore store;
    // Extra blanks around and between the numbers do no harm.
    store.setText("Position", " 10  20 300 200 ");
    QVERIFY(readUserSettings(store).place == (Box{10, 20, 300, 200}));
}

void SettingsTest::colourValuesOnlyWhenAsked() {
    test::MemorySettingsStore store;
    // Contrast 9 and the switched-off zebra are passed in but must leave no key behind. No place
    // is given either, and comparing the whole map shows that no Position is written for it.
    writeUserSettings(store, {"Город", true, 9, false}, ColourSettings::Skip);
    const std::map<QString, QString> expected{{"LastBase", "Город"}, {"USearch", "1"}};
    QVERIFY(store.values() == expected);
}

void SettingsTest::webAddress() {
    test::MemorySettingsStore store;
    // The qd:: is needed: inside the class the plain name finds this test slot and not the
    // function under test.
    QCOMPARE(qd::webAddress(store).toStdString(), std::string(kDefaultWebAddress));
    store.setText("WebAddress", "https://example.net/qd");
    QCOMPARE(qd::webAddress(store), QStringLiteral("https://example.net/qd"));
}

}  // namespace qd

QTEST_MAIN(qd::SettingsTest)
#include "settings_test.moc"
