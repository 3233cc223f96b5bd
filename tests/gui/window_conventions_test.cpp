// The main window as the desktop's conventions have it: the directory's name once in the title,
// «только чтение» for a directory that may not be written and hints that say why, the mark of
// unsaved changes, Ctrl+S, and a short note after a save.

#include <QFile>
#include <QGuiApplication>
#include <QLabel>

#include "window/platform/window_texts.h"
#include "window_fixture.h"

namespace qd {

using test::WindowFixture;

class WindowConventionsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<WindowFixture>(); }
    void cleanup() { m_f.reset(); }

    void theApplicationTitleIsShownOnce();
    void readOnlyDirectorySaysWhy();
    void ctrlSSavesAndSaysSoForAWhile();

private:
    std::unique_ptr<WindowFixture> m_f;
};

// The fault seen: «Демоград — телефонный справочник — Телефонный справочник».
void WindowConventionsTest::theApplicationTitleIsShownOnce() {
    test::TestDirectory town = test::smallTown();
    town.caption = "Демоград — телефонный справочник";
    m_f->addDirectory(QStringLiteral("Демоград"), town);
    m_f->start();
    QCOMPARE(m_f->shownTitle(), QStringLiteral("Демоград — Телефонный справочник"));
    // Qt adds the display name to a title that does not end with it.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Телефонный справочник"));
    QVERIFY(m_f->shownTitle().endsWith(QGuiApplication::applicationDisplayName()));
}

// Write permission taken from the file binds root as well.
void WindowConventionsTest::readOnlyDirectorySaysWhy() {
    m_f->addDirectory(QStringLiteral("Город"), test::smallTown());
    QVERIFY(QFile::setPermissions(m_f->folder().filePath(QStringLiteral("Город.qd")),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    m_f->start();
    QCOMPARE(m_f->shownTitle(),
             WindowFixture::titled(QStringLiteral("Справочник (только чтение)")));
    const QString reason = QString::fromUtf8(messages::kReadOnlyReason);
    for (const char* name : {"AcAdd", "AcDelete", "AcPaste", "AcSaveWide", "AcOptimize", "N1"}) {
        const auto* action = m_f->control<QAction>(name);
        QVERIFY2(!action->isEnabled(), name);
        QVERIFY2(action->toolTip().endsWith(QLatin1Char('\n') + reason), name);
        QCOMPARE(action->statusTip(), reason);
    }
    QCOMPARE(m_f->control<QAction>("AcAdd")->toolTip(),
             QStringLiteral("Добавить запись в справочник\n") + reason);
}

void WindowConventionsTest::ctrlSSavesAndSaysSoForAWhile() {
    m_f->startWithSmallTown();
    auto* caption = m_f->control<QLabel>("Label14");
    const QString selected = caption->text();
    m_f->typeOverCell(2, 1, QStringLiteral("Новиков"));
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Справочник*")));

    m_f->key(Qt::Key_S, Qt::ControlModifier);  // the editor still open
    m_f->settle();
    QCOMPARE(m_f->shownTitle(), WindowFixture::titled(QStringLiteral("Справочник")));
    QVERIFY(!m_f->control<QAction>("AcSave")->isEnabled());
    QVERIFY(m_f->boxes.shown().empty());
    QVERIFY(m_f->fileHolds(QStringLiteral("Город.qd"), TableKind::Residential,
                           QStringLiteral("Новиков")));

    QCOMPARE(caption->text(), QString::fromUtf8(messages::kChangesSaved));
    QVERIFY(QFontMetrics(caption->font()).horizontalAdvance(caption->text()) <= caption->width());
    auto* note = m_f->window->findChild<QTimer*>(QStringLiteral("SavedNoteTimer"));
    QVERIFY(note != nullptr && note->isActive() && note->isSingleShot());
    QVERIFY(note->interval() >= 2000 && note->interval() <= 10000);  // a few seconds
    note->start(0);
    QTRY_COMPARE(caption->text(), selected);
}

}  // namespace qd

QTEST_MAIN(qd::WindowConventionsTest)
#include "window_conventions_test.moc"
