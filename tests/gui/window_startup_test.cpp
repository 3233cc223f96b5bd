// The main window's start-up, its directory list, loading failures, closing and switching
// between directories.

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>

#include "selection/startup_fallback.h"
#include "store/format.h"
#include "window/dialogs/splash_window.h"
#include "window/platform/settings.h"
#include "window/platform/window_texts.h"
#include "window_fixture.h"

namespace qd {

using test::ShownBox;
using test::TestDirectory;
using test::WindowFixture;

namespace {

// Builds a directory with a single residential line, so that the caption and the resident's name
// are enough to tell which directory is shown. named("Бета-город", "Бетов") puts Бетов in place of
// %1, the second of the tab-separated fields.
TestDirectory named(const char* caption, const char* resident) {
    TestDirectory d;
    d.caption = caption;
    d.residential = {
        QStringLiteral("111111\t%1\tЛенина\t1\t\t\t").arg(QString::fromUtf8(resident))};
    return d;
}

// Collects the item texts in list order, with the leading space that the entries carry, so a test
// can compare the whole list at once.
QStringList entries(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

}  // namespace

// Every test, and every data row, gets its own fixture with the directories Альфа and Бета, since
// Qt Test calls init() and cleanup() around each. Most tests arrange files, settings and scripted
// answers first, then start the window or make it switch, then compare title, directory box and
// message boxes.
class WindowStartupTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_f = std::make_unique<WindowFixture>();
        // Бета is added before Альфа, so a start that opens Альфа does not simply take the
        // directory that was added first.
        m_f->addDirectory(QStringLiteral("Бета"), named("Бета-город", "Бетов"));
        m_f->addDirectory(QStringLiteral("Альфа"), named("Альфа-город", "Альфов"));
    }
    // Runs after a failed test as well, so no window lives on into the next one.
    void cleanup() { m_f.reset(); }

    void startupSelection_data();
    void startupSelection();
    void startupLoadRunsUnderTheSplash();
    void commandLineFile();
    void damagedFileAtStartGivesWayToTheNextDirectory_data();
    void damagedFileAtStartGivesWayToTheNextDirectory();
    void startEndsWithFailureWhenNothingLoads();
    void withoutAnyDirectoryANewOneIsCreated();
    void withoutAnyDirectoryOrAWayToMakeOneTheProgramEnds();
    void closingWritesSettingsFirstAndMayBeCancelled();
    void switchingAsksToSaveAndShowsTheResidents();
    void missingChosenFileFallsBackToThePreviousDirectory();
    void droppedDirectoryFileIsOpened();
    void damagedFileOnASwitchKeepsTheDirectoryAndItsChanges_data();
    void damagedFileOnASwitchKeepsTheDirectoryAndItsChanges();
    void cancelledSaveQuestionKeepsTheDirectoryAndItsChanges();

private:
    // Damages the header or the base data of `name`.qd; its path as messages name it.
    QString damage(const QString& name, bool header) {
        QFile file(m_f->folder().filePath(name + QStringLiteral(".qd")));
        // ReadWrite keeps the rest of the file as it was; WriteOnly alone would truncate it. A
        // failure ends the program through qFatal because QVERIFY contains a plain return and
        // cannot stand in a function that returns a value.
        if (!file.open(QIODevice::ReadWrite)) {
            qFatal("cannot damage %s", qPrintable(file.fileName()));
        }
        if (header) {
            file.seek(format::kHeaderFileOffset);
            file.write(QByteArray(format::kHeaderSize, '\0'));
        } else {
            file.seek(format::kBaseDataOffset);  // the base data's version stamp
            // peek() leaves the position where it is, so the write below hits the same byte. XOR
            // with a value other than zero changes any byte: 0x00 becomes 0x5A and 0x5A becomes
            // 0x00.
            const char first = file.peek(1).at(0);
            file.write(QByteArray(1, static_cast<char>(first ^ 0x5A)));
        }
        // The QFile destructor closes the file on return, so the damage is written out before the
        // caller lets the window read it.
        return file.fileName();
    }
    // Takes the same flag as damage(), so a test that passes one value to both gets the message
    // that belongs to the damage done.
    static std::string damagedMessage(const QString& path, bool header) {
        return header ? messages::damagedDirectoryHeader(path.toStdString())
                      : messages::damagedDirectoryFile(path.toStdString());
    }
    // A record added to Альфа and left unsaved.
    void startWithAnUnsavedChange() {
        m_f->start();
        // Read before the trigger below: the expected count is the one at start plus the added
        // record. expectAlphaWithItsChange() compares with it later, so this helper has to run
        // first.
        m_alphaChanges = m_f->window->directory()->changeCount() + 1;
        m_f->control<QAction>("AcAdd")->trigger();
        QVERIFY(m_f->window->isWindowModified());
        QCOMPARE(m_f->window->directory()->changeCount(), m_alphaChanges);
    }
    // The star in the title marks the unsaved change. The box must name Альфа again even if Бета
    // was just chosen in it, and the unchanged count shows that the record was neither lost nor
    // added twice.
    void expectAlphaWithItsChange() {
        QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Альфа-город*")));
        QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Альфа"));
        QVERIFY(m_f->control<QAction>("AcSave")->isEnabled());
        QCOMPARE(m_f->window->directory()->changeCount(), m_alphaChanges);
    }
    // A drop of `path` and a second file after it.
    void drop(const QString& path) {
        QMimeData data;
        // The second path, such as Гамма.qd2, names no directory file. It shows that extra files
        // in a drop do not keep the first from being handled.
        data.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(path + "2")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        // sendEvent() returns only after the event has been handled, so the mime data and both
        // events may live on the stack. settle() afterwards lets the work begun by the drop
        // finish.
        QCoreApplication::sendEvent(m_f->window.get(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_f->window.get(), &drop);
        m_f->settle();
    }
    void chooseBeta() { m_f->choose(QStringLiteral(" Бета")); }

    // Writes a third directory outside the working folder and returns its path. The path is not
    // canonical, so tests build the name they expect from canonicalPath(), which resolves symbolic
    // links in the temporary folder's path.
    QString otherFolderFile(const QString& name) {
        QDir other(m_other.path());
        other.mkpath(QStringLiteral("."));
        test::writeTestDirectory(other, name, named("Гамма-город", "Гаммов"));
        return other.filePath(name + ".qd");
    }

    std::unique_ptr<WindowFixture> m_f;
    // Belongs to the test object and not to the fixture, so it outlasts cleanup(); the tests that
    // need Гамма write the file anew.
    QTemporaryDir m_other;
    // Holds a meaningful value only after startWithAnUnsavedChange().
    std::size_t m_alphaChanges = 0;
};

// Only a last base that exists in the working folder is opened; each other row ends at Альфа. The
// entry count stays 2 throughout, so a rejected name or argument must not leave an entry in the
// box.
void WindowStartupTest::startupSelection_data() {
    QTest::addColumn<QString>("lastBase");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("loaded");  // the window caption
    QTest::addColumn<int>("entryCount");
    QTest::newRow("first start") << QString() << QStringList{} << "Альфа-город" << 2;
    QTest::newRow("last base") << "Бета" << QStringList{} << "Бета-город" << 2;
    QTest::newRow("last base deleted") << "Дельта" << QStringList{} << "Альфа-город" << 2;
    QTest::newRow("last base elsewhere") << "/tmp/Бета" << QStringList{} << "Альфа-город" << 2;
    // The first argument has the name of an existing directory file, yet with a second argument
    // beside it Бета is not opened.
    QTest::newRow("two arguments") << "" << QStringList{"Бета.qd", "x"} << "Альфа-город" << 2;
    QTest::newRow("not a directory file") << "" << QStringList{"Бета.txt"} << "Альфа-город" << 2;
}

void WindowStartupTest::startupSelection() {
    QFETCH(QString, lastBase);
    QFETCH(QStringList, arguments);
    QFETCH(QString, loaded);
    QFETCH(int, entryCount);
    // Rows with an empty last base leave the setting unwritten, so they start like a program
    // without one.
    if (!lastBase.isEmpty()) {
        m_f->settings.setText(QStringLiteral("LastBase"), lastBase);
    }
    m_f->start(arguments);
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(loaded));
    QCOMPARE(m_f->townBox()->count(), entryCount);
    // The entry is derived from the caption: "Бета-город" cut at the hyphen gives "Бета", and the
    // leading space makes it " Бета".
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" ") + loaded.section('-', 0, 0));
}

// The window is shown once the directory has loaded; meanwhile the event loop paints the splash.
void WindowStartupTest::startupLoadRunsUnderTheSplash() {
    // Returns while loading is still under way, unlike start(), so the state in between can be
    // examined.
    m_f->beginStart();
    QVERIFY(m_f->window->busy());
    QVERIFY(!m_f->window->hasStarted());
    // qobject_cast gives null both when no modal window is open and when it is of another type, so
    // the check below covers both.
    auto* splash = qobject_cast<SplashWindow*>(QApplication::activeModalWidget());
    QVERIFY(splash != nullptr);
    QCOMPARE(splash->splashCaption(), QStringLiteral("Загрузка справочника..."));
    // Keeps the event loop running while it waits, which loading needs in order to finish, and
    // gives up after kLongestWork.
    QTRY_VERIFY_WITH_TIMEOUT(m_f->window->hasStarted(), WindowFixture::kLongestWork);
    QVERIFY(!m_f->window->busy());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Альфа"));
    QVERIFY(!m_f->ended);
}

// A file in the working folder named with its full path and quotes, and a file elsewhere.
void WindowStartupTest::commandLineFile() {
    const QString beta = m_f->folder().filePath(QStringLiteral("Бета.qd"));
    m_f->start({QLatin1Char('"') + beta + QLatin1Char('"')});
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Бета"));
    // Still two entries: the full path was recognised as the Бета already listed.
    QCOMPARE(m_f->townBox()->count(), 2);

    const QString gamma = otherFolderFile(QStringLiteral("Гамма"));
    m_f->start({gamma});
    const QString folder = QDir(m_other.path()).canonicalPath();
    // A directory from elsewhere is named by its full path without the extension, while its box
    // entry shows the name, a star and the folder. It joins the two listed ones as a third.
    QCOMPARE(QString::fromStdString(m_f->window->currentDirectoryName()),
             folder + QStringLiteral("/Гамма"));
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Гамма *") + folder);
    QCOMPARE(m_f->townBox()->count(), 3);
}

void WindowStartupTest::damagedFileAtStartGivesWayToTheNextDirectory_data() {
    QTest::addColumn<bool>("header");
    QTest::newRow("damaged header") << true;
    QTest::newRow("damaged base data") << false;
}

// Альфа, the first entry, would be opened.
void WindowStartupTest::damagedFileAtStartGivesWayToTheNextDirectory() {
    QFETCH(bool, header);
    const QString alpha = damage(QStringLiteral("Альфа"), header);
    m_f->start();
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Бета-город")));
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Бета"));
    QCOMPARE(m_f->boxes.shown(),
             (std::vector<ShownBox>{{BoxKind::Error, damagedMessage(alpha, header)}}));
}

void WindowStartupTest::startEndsWithFailureWhenNothingLoads() {
    // The two files are damaged in different ways so that their messages differ in wording as well
    // as in path. With Бета as the last base the order of the boxes is fixed: Бета is tried first,
    // then Альфа, and the closing message comes last.
    const QString alpha = damage(QStringLiteral("Альфа"), true);
    const QString beta = damage(QStringLiteral("Бета"), false);
    m_f->settings.setText(QStringLiteral("LastBase"), QStringLiteral("Бета"));
    m_f->start();
    QCOMPARE(m_f->ended, kNothingLoadedExitCode);
    QVERIFY(!m_f->window->hasStarted());
    QCOMPARE(m_f->boxes.shown(),
             (std::vector<ShownBox>{{BoxKind::Error, damagedMessage(beta, false)},
                                    {BoxKind::Error, damagedMessage(alpha, true)},
                                    {BoxKind::Error, std::string(messages::kNothingLoaded)}}));
}

// Even a cancelled dialog creates a directory from its values when there is none at all.
void WindowStartupTest::withoutAnyDirectoryANewOneIsCreated() {
    // entryList() returns a finished list, so removing files inside the loop does not disturb it.
    for (const QString& name : m_f->folder().entryList({QStringLiteral("*.qd")})) {
        QVERIFY(m_f->folder().remove(name));
    }
    // Arranged before start(), because the dialog comes up during the start.
    m_f->cancelNewDirectoryDialog();
    m_f->start();
    QCOMPARE(entries(m_f->townBox()), QStringList{QStringLiteral(" Новый справочник")});
    QCOMPARE(m_f->window->currentDirectoryName(), std::string("Новый справочник"));
    QVERIFY(m_f->window->directory() != nullptr);
    QVERIFY(m_f->boxes.shown().empty());
}

// A working folder that is no folder: the new directory cannot be written.
void WindowStartupTest::withoutAnyDirectoryOrAWayToMakeOneTheProgramEnds() {
    const QString notAFolder = m_f->folder().filePath(QStringLiteral("файл"));
    QFile file(notAFolder);
    // Opening for writing creates an ordinary file, and its path then serves as the working
    // folder.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    m_f->services.workingFolder = notAFolder;
    m_f->cancelNewDirectoryDialog();
    m_f->start();
    QCOMPARE(m_f->ended, kNothingLoadedExitCode);
    QCOMPARE(m_f->boxes.shown().size(), std::size_t{2});  // why it could not be written, then:
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::Error, std::string(messages::kNoDirectory) +
                                           webAddress(m_f->settings).toStdString()}));
}

void WindowStartupTest::closingWritesSettingsFirstAndMayBeCancelled() {
    m_f->start();
    QAction* save = m_f->control<QAction>("AcSave");
    m_f->control<QAction>("AcAdd")->trigger();  // a change to save
    QVERIFY(!m_f->window->close());             // unscripted: the answer of Esc, Cancel
    QVERIFY(m_f->window->isVisible());
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::ConfirmOrCancel, std::string(messages::kSaveQuestion)}));
    // The settings are stored although the closing was called off.
    QCOMPARE(m_f->settings.text(QStringLiteral("LastBase")), QStringLiteral("Альфа"));
    QCOMPARE(m_f->settings.text(QStringLiteral("USearch")), QStringLiteral("1"));

    m_f->boxes.answerNext(Answer::Yes);
    QVERIFY(m_f->closeWindow());
    QVERIFY(!save->isEnabled());
}

// Choosing in the box and dropping a file are separate ways into a switch, so base data damage is
// tried through both.
void WindowStartupTest::damagedFileOnASwitchKeepsTheDirectoryAndItsChanges_data() {
    QTest::addColumn<bool>("header");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("damaged header chosen") << true << false;
    QTest::newRow("damaged base data chosen") << false << false;
    QTest::newRow("damaged base data dropped") << false << true;
}

// No save question for a directory that would not replace the shown one.
void WindowStartupTest::damagedFileOnASwitchKeepsTheDirectoryAndItsChanges() {
    QFETCH(bool, header);
    QFETCH(bool, dropped);
    startWithAnUnsavedChange();
    const QString beta = damage(QStringLiteral("Бета"), header);
    if (dropped) {
        drop(beta);
    } else {
        chooseBeta();
    }
    // The whole list is compared, so a save question before or after the error would fail the
    // test.
    QCOMPARE(m_f->boxes.shown(),
             (std::vector<ShownBox>{{BoxKind::Error, damagedMessage(beta, header)}}));
    expectAlphaWithItsChange();
}

// The question comes once the chosen directory has loaded; Отмена keeps everything.
void WindowStartupTest::cancelledSaveQuestionKeepsTheDirectoryAndItsChanges() {
    startWithAnUnsavedChange();
    // The file's bytes before any answer is given, kept to show at the end that Нет wrote nothing.
    const QByteArray alphaFile = [this] {
        QFile file(m_f->folder().filePath(QStringLiteral("Альфа.qd")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    m_f->boxes.answerNext(Answer::Cancel);
    chooseBeta();
    QCOMPARE(
        m_f->boxes.shown(),
        (std::vector<ShownBox>{{BoxKind::ConfirmOrCancel, std::string(messages::kSaveQuestion)}}));
    expectAlphaWithItsChange();

    // The same switch again with the change still pending: after Нет it goes through, and the save
    // action is off because Бета has no changes.
    m_f->boxes.answerNext(Answer::No);
    chooseBeta();
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Бета-город")));
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
    QFile file(m_f->folder().filePath(QStringLiteral("Альфа.qd")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), alphaFile);  // Нет: nothing written
}

void WindowStartupTest::switchingAsksToSaveAndShowsTheResidents() {
    m_f->start();
    // Leaves the first tab, so that the check for tab 0 below shows that the switch itself brings
    // it back.
    m_f->clickTab(1);
    // Both directories have their resident on Ленина, so this text, which stays in the field
    // across the switch, also fits Бетов.
    m_f->edit("FullEd")->setText(QStringLiteral("ленина"));
    m_f->control<QAction>("AcAdd")->trigger();  // a change to save
    m_f->boxes.answerNext(Answer::Yes);
    m_f->choose(QStringLiteral(" Бета"));
    QCOMPARE(m_f->boxes.shown().back(),
             (ShownBox{BoxKind::ConfirmOrCancel, std::string(messages::kSaveQuestion)}));
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Бета-город")));
    QCOMPARE(m_f->activeTab(), 0);
    QCOMPARE(WindowFixture::column(m_f->homeTB(), 2), QStringList{"Бетов"});
    QCOMPARE(m_f->edit("FullEd")->text(), QStringLiteral("ленина"));
}

void WindowStartupTest::missingChosenFileFallsBackToThePreviousDirectory() {
    m_f->start();
    // Removed after the start, so the box still offers the entry when it is chosen.
    QVERIFY(m_f->folder().remove(QStringLiteral("Бета.qd")));
    m_f->cancelNewDirectoryDialog();
    m_f->choose(QStringLiteral(" Бета"));
    // Cancelling the dialog creates nothing here, as there is a previous directory to return to,
    // and no message box appears.
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Альфа-город")));
    QCOMPARE(m_f->townBox()->currentText(), QStringLiteral(" Альфа"));
    QVERIFY(m_f->boxes.shown().empty());
}

void WindowStartupTest::droppedDirectoryFileIsOpened() {
    m_f->start();
    const QString file = otherFolderFile(QStringLiteral("Гамма"));
    // A file with another extension is ignored and the shown directory stays; the real directory
    // file dropped next is opened and gets its own entry.
    drop(m_f->folder().filePath(QStringLiteral("Бета.txt")));
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Альфа-город")));
    drop(file);
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Гамма-город")));
    const QString entry = QStringLiteral(" Гамма *") + QDir(m_other.path()).canonicalPath();
    QCOMPARE(m_f->townBox()->currentText(), entry);
    QCOMPARE(m_f->townBox()->count(), 3);
}

}  // namespace qd

// Provides main() with a QApplication, which the widgets need.
QTEST_MAIN(qd::WindowStartupTest)
#include "window_startup_test.moc"
