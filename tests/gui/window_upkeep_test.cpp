// Upkeep from the main window's menu: saving when it fails, optimising, going back to the
// optimised state, storing the column widths and creating a new directory.

#include <QFile>
#include <QTimer>

#include "store/directory_header.h"
#include "store/format.h"
#include "store/messages.h"
#include "store/optimiser.h"
#include "window_fixture.h"

namespace qd {

using test::ShownBox;
using test::WindowFixture;

class WindowUpkeepTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<WindowFixture>();
        m_f->addDirectory(QStringLiteral("Город"), test::smallTown());
        m_f->start();
    }
    void cleanup() { m_f.reset(); }

    void failedSaveKeepsTheChangesAndTheirDirectory();
    void optimiseThenRestoreDropsLaterChanges();
    void storedWidthsComeBackAtTheNextStart();
    void widthsAreNotStoredOverADamagedHeader();
    void newDirectoryFromTheMenuIsLoaded();

private:
    void editFirstName(const QString& text) {
        StringGrid* grid = m_f->homeTB();
        grid->setCurrentCell(2, 1);
        grid->openEditor();
        auto* editor = grid->findChild<QLineEdit*>();
        editor->selectAll();
        WindowFixture::type(editor, text);
        grid->closeEditor();
    }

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

    save->trigger();
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Error);
    QVERIFY(m_f->boxes.shown().back().text.find("Город") != std::string::npos);
    QVERIFY(save->isEnabled());

    m_f->boxes.answerNext(Answer::Yes);  // save before switching: fails again
    m_f->townBox()->setCurrentIndex(m_f->townBox()->findText(QStringLiteral(" Село")));
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Error);
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Город"));
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Новиков"));
    QVERIFY(save->isEnabled());

    m_f->boxes.answerNext(Answer::Yes);  // save before closing: fails, the window stays
    QVERIFY(!m_f->window->close());
    m_f->boxes.answerNext(Answer::No);
    QVERIFY(m_f->window->close());
}

void WindowUpkeepTest::optimiseThenRestoreDropsLaterChanges() {
    m_f->boxes.answerNext(Answer::Yes);
    m_f->control<QAction>("AcOptimize")->trigger();
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::Information, optimisationDoneMessage(3, 1)}));
    QVERIFY(m_f->folder().exists(QStringLiteral("Город.~qd")));
    QCOMPARE(m_f->counter(), QStringLiteral("3 зап."));

    editFirstName(QStringLiteral("Новиков"));
    m_f->control<QAction>("AcSave")->trigger();
    m_f->boxes.answerNext(Answer::Yes);
    m_f->control<QAction>("N12")->trigger();
    QCOMPARE(m_f->boxes.shown().back().kind, BoxKind::Confirm);
    QCOMPARE(WindowFixture::cell(m_f->homeTB(), 2, 1), QStringLiteral("Иванов Иван"));
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
}

void WindowUpkeepTest::storedWidthsComeBackAtTheNextStart() {
    m_f->homeTB()->setColWidth(2, 211);
    m_f->control<QAction>("AcSaveWide")->trigger();
    m_f->start();
    QCOMPARE(m_f->homeTB()->colWidth(2), 211);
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
    m_f->control<QAction>("AcSaveWide")->trigger();
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::Error, std::string(messages::kDamagedHeaderNoSave)}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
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
    m_f->control<QAction>("N15")->trigger();
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Посёлок"));
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Посёлок"));
    QVERIFY(m_f->folder().exists(QStringLiteral("Посёлок.qd")));
    QVERIFY(m_f->homeTB()->isHidden());  // a new directory has no records
}

}  // namespace qd

QTEST_MAIN(qd::WindowUpkeepTest)
#include "window_upkeep_test.moc"
