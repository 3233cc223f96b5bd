// Upkeep from the main window's menu: saving when it fails, optimising, going back to the
// optimised state, storing the column widths and creating a new directory.

#include <QFile>
#include <QMenu>
#include <QTimer>
#include <cmath>

#include "store/column_width_scaling.h"
#include "store/directory_header.h"
#include "store/format.h"
#include "store/optimiser.h"
#include "window/platform/grid_column_widths.h"
#include "window/platform/window_texts.h"
#include "window_fixture.h"

namespace qd {

using test::ShownBox;
using test::WindowFixture;

class WindowUpkeepTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<WindowFixture>();
        m_f->startWithSmallTown();
    }
    void cleanup() { m_f.reset(); }

    void failedSaveKeepsTheChangesAndTheirDirectory();
    void optimiseThenRestoreDropsLaterChanges();
    void storedWidthsComeBackAtTheNextStart();
    void columnsFitNumbersAndCaptions();
    void widthsAreNotStoredOverADamagedHeader();
    void aFailureOfTheCoreIsSaidInRussian();
    void newDirectoryFromTheMenuIsLoaded();

private:
    // Column 2 holds the names, and row 1 is the first record, since row 0 holds the captions.
    void editFirstName(const QString& text) { m_f->replaceCell(2, 1, text); }

    std::unique_ptr<WindowFixture> m_f;
};

// The file turned into a folder meanwhile, so no save can write it, not even with root's rights.
void WindowUpkeepTest::failedSaveKeepsTheChangesAndTheirDirectory() {
    m_f->addDirectory(QStringLiteral("Село"), test::smallTown());
    m_f->start();
    editFirstName(QStringLiteral("Новиков"));
    QVERIFY(m_f->folder().remove(QStringLiteral("Город.qd")));
    QVERIFY(m_f->folder().mkdir(QStringLiteral("Город.qd")));
    QAction* save = m_f->control<QAction>("AcSave");

    m_f->run("AcSave");
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Error);
    QVERIFY(m_f->boxes.shown().back().text.find("Город") != std::string::npos);
    QVERIFY(save->isEnabled());

    m_f->boxes.answerNext(Answer::Yes);  // save before switching: fails again
    m_f->choose(QStringLiteral(" Село"));
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Error);
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Город"));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Новиков"));
    QVERIFY(save->isEnabled());

    m_f->boxes.answerNext(Answer::Yes);  // save before closing: fails, the window stays
    QVERIFY(!m_f->closeWindow());
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Error);
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Новиков"));
    QVERIFY(save->isEnabled());
    m_f->boxes.answerNext(Answer::No);
    QVERIFY(m_f->window->close());
}

void WindowUpkeepTest::optimiseThenRestoreDropsLaterChanges() {
    m_f = std::make_unique<WindowFixture>();
    m_f->addDirectory(QStringLiteral("Город"), test::optimisableSmallTown());
    m_f->start();
    m_f->boxes.answerNext(Answer::Yes);
    m_f->run("AcOptimize");
    QCOMPARE(
        m_f->boxes.shown().back(),
        (ShownBox{BoxKind::Information, messages::optimisationDone(3, 1 + kOptimiseThreshold)}));
    QVERIFY(m_f->folder().exists(QStringLiteral("Город.~qd")));
    QCOMPARE(m_f->counter(), QStringLiteral("3 зап."));

    editFirstName(QStringLiteral("Новиков"));
    m_f->run("AcSave");
    m_f->boxes.answerNext(Answer::Yes);
    m_f->run("N12");
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Confirm);
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Иванов Иван"));
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
}

// The stored widths are the original 8-point face's pixels; the grid's face scales them, and
// a width stored here comes back within one stored unit. Columns left alone keep theirs exactly.
void WindowUpkeepTest::storedWidthsComeBackAtTheNextStart() {
    const std::filesystem::path file =
        m_f->folder().filePath(QStringLiteral("Город.qd")).toStdString();
    const ColumnWidths before =
        headerColumnWidths(loadDirectory(file).directory->header, TableKind::Residential);
    m_f->homeTB()->setColWidth(2, 211);
    emit m_f->control<QMenu>("PopupMenu1")->aboutToShow();  // the menu offers storing them
    m_f->run("AcSaveWide");
    const ColumnWidths stored =
        headerColumnWidths(loadDirectory(file).directory->header, TableKind::Residential);
    const double ratio =
        gridFontMeasures(m_f->homeTB()->font()).averageCharWidth / kStoredAverageCharWidth;
    QVERIFY2(std::abs(stored[1] * ratio - 211) <= ratio / 2 + 0.5,
             qPrintable(QString::number(stored[1])));
    for (std::size_t k = 0; k < stored.size(); ++k) {
        if (k != 1) {
            QCOMPARE(stored[k], before[k]);
        }
    }
    emit m_f->control<QMenu>("PopupMenu1")->aboutToShow();
    QVERIFY(!m_f->control<QAction>("AcSaveWide")->isEnabled());  // nothing differs any more

    m_f->start();
    QVERIFY(std::abs(m_f->homeTB()->colWidth(2) - 211) <= std::ceil(ratio));
}

// The fault seen: the last digit of 7-digit numbers cut, and short captions, in the grid's face.
void WindowUpkeepTest::columnsFitNumbersAndCaptions() {
    test::TestDirectory town = test::smallTown();
    town.digits = 7;
    town.residential = {"2207171\tИванов Иван\tЛенина\t12\t\t5\tЦентр"};
    town.organisation = {"5555555\tАптека\tСправочная\tЛенина\t3\t\t\tЦентр"};
    m_f->addDirectory(QStringLiteral("Узкий"), town);
    const std::filesystem::path file =
        m_f->folder().filePath(QStringLiteral("Узкий.qd")).toStdString();
    ColumnWidths narrow{};
    narrow.fill(3);
    // Narrow widths go straight into the file, so any column wide enough afterwards was widened by
    // the program on loading.
    QVERIFY(storeColumnWidths(file, loadDirectory(file).directory->header, narrow, narrow));
    // The path is passed as an argument so that this directory opens, whatever the last one was.
    m_f->start({QString::fromStdString(file.string())});
    for (const StringGrid* grid : {m_f->homeTB(), m_f->orgTb()}) {
        const QFontMetrics metrics(grid->font());
        int widestNumber = 0;
        for (const QChar digit : QStringLiteral("0123456789")) {
            // Digits may differ in width, so the widest number is sought among seven equal digits,
            // from 0000000 to 9999999.
            widestNumber = std::max(widestNumber, metrics.horizontalAdvance(QString(7, digit)));
        }
        QVERIFY(grid->colWidth(1) >= widestNumber + 2 * kCellTextInset);
        for (int column = 1; column < grid->colCount(); ++column) {
            const QString caption = WindowFixture::cell(grid, column, 0);
            // An empty caption would need no room and let the width check pass without testing
            // anything.
            QVERIFY(!caption.isEmpty());
            QVERIFY2(
                grid->colWidth(column) >= metrics.horizontalAdvance(caption) + 2 * kCellTextInset,
                qPrintable(caption));
        }
    }
}

// The header in the file was damaged after loading; the one in memory is intact.
void WindowUpkeepTest::widthsAreNotStoredOverADamagedHeader() {
    QFile file(m_f->folder().filePath(QStringLiteral("Город.qd")));
    QVERIFY(file.open(QIODevice::ReadWrite));
    DirectoryHeader::Image image{};
    QVERIFY(file.seek(format::kHeaderFileOffset));
    QCOMPARE(file.read(reinterpret_cast<char*>(image.data()), image.size()), qint64(image.size()));
    DirectoryHeader::Image plain = DirectoryHeader::fromScrambled(image).image();
    plain[format::header::kCheckLetter] = 'B';
    image = DirectoryHeader(plain).scrambled();
    QVERIFY(file.seek(format::kHeaderFileOffset));
    QCOMPARE(file.write(reinterpret_cast<const char*>(image.data()), image.size()),
             qint64(image.size()));
    QVERIFY(file.seek(0));
    const QByteArray damaged = file.readAll();
    file.close();

    m_f->homeTB()->setColWidth(2, 211);
    emit m_f->control<QMenu>("PopupMenu1")->aboutToShow();  // the menu offers storing them
    m_f->run("AcSaveWide");
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::Error, std::string(messages::kDamagedHeaderNoSave)}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
}

// The core names the lock file and the system's error; the window words them.
void WindowUpkeepTest::aFailureOfTheCoreIsSaidInRussian() {
    const QString file = m_f->folder().filePath(QStringLiteral("Город.qd"));
    QFile::remove(file + QStringLiteral(".lock"));  // left by the fixture's writes
    QVERIFY(QDir().mkdir(file + QStringLiteral(".lock")));

    m_f->homeTB()->setColWidth(2, 211);
    emit m_f->control<QMenu>("PopupMenu1")->aboutToShow();
    m_f->run("AcSaveWide");
    const std::string shown = QDir::toNativeSeparators(file).toStdString();
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::Error, "Не удалось занять «" + shown +
                                           "» для записи:\r\nне открывается файл блокировки «" +
                                           shown + ".lock»: это папка."}));
}

void WindowUpkeepTest::newDirectoryFromTheMenuIsLoaded() {
    auto* timer = new QTimer(&m_f->newBase);
    QObject::connect(timer, &QTimer::timeout, &m_f->newBase, [this, timer] {
        if (m_f->newBase.isVisible()) {
            m_f->newBase.findChild<QLineEdit*>(QStringLiteral("Edit1"))
                ->setText(QStringLiteral("Посёлок"));
            m_f->newBase.accept();
            timer->deleteLater();
        }
    });
    timer->start(10);
    m_f->run("N15");
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Посёлок"));
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Посёлок"));
    QVERIFY(m_f->folder().exists(QStringLiteral("Посёлок.qd")));
    QVERIFY(m_f->homeTB()->isHidden());  // a new directory has no records
}

}  // namespace qd

QTEST_MAIN(qd::WindowUpkeepTest)
#include "window_upkeep_test.moc"
