/*
 * Checks that the hourglass cursor is put up and taken down in step, both by the scoped guard and
 * by the splash window. Qt keeps override cursors on a stack, so each test looks at the top of it
 * and, where the scopes have ended, at whether it is empty. A cursor left behind would stay over
 * the whole application.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QtTest>
#include <stdexcept>

#include "window/dialogs/splash_window.h"
#include "window/platform/cursor_guard.h"

namespace qd {
namespace {

Qt::CursorShape shownCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

// Needed beside the shape, because an arrow put up as an override would look the same there as no
// override.
bool noOverride() {
    return QGuiApplication::overrideCursor() == nullptr;
}

}  // namespace

class CursorTest : public QObject {
    Q_OBJECT

private slots:
    void guardRestoresOnEveryWayOut();
    void earlyRestoreHappensOnce();
    void splashHoldsTheHourglassWhileVisible();
    void splashCaptionIsOnBothLabels();
};

void CursorTest::guardRestoresOnEveryWayOut() {
    {
        const CursorGuard hourglass;
        QCOMPARE(shownCursor(), Qt::WaitCursor);
    }
    QVERIFY(noOverride());

    try {
        const CursorGuard hourglass;
        // Unwinding destroys the guard before the handler runs, so the stack must already be empty
        // after it.
        throw std::runtime_error("read failed");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(noOverride());
}

void CursorTest::earlyRestoreHappensOnce() {
    // Stays on the stack throughout, so a second pop by the inner guard would show as an arrow
    // instead of the hourglass.
    const CursorGuard outer;
    {
        CursorGuard inner(Qt::BusyCursor);
        QCOMPARE(shownCursor(), Qt::BusyCursor);
        inner.restore();
        QCOMPARE(shownCursor(), Qt::WaitCursor);
    }
    // The inner guard's end does not take the outer cursor away.
    QCOMPARE(shownCursor(), Qt::WaitCursor);
}

void CursorTest::splashHoldsTheHourglassWhileVisible() {
    {
        SplashWindow splash;
        splash.showAndPaint();
        QCOMPARE(shownCursor(), Qt::WaitCursor);
        // Hiding must release the cursor and showing again must take it anew, so the destructor
        // has exactly one to give back.
        splash.hide();
        QVERIFY(noOverride());
        splash.showAndPaint();
        QCOMPARE(shownCursor(), Qt::WaitCursor);
    }
    // Destroyed while shown.
    QVERIFY(noOverride());
}

void CursorTest::splashCaptionIsOnBothLabels() {
    SplashWindow splash;
    QCOMPARE(splash.splashCaption(), QStringLiteral("Загрузка справочника..."));
    splash.setSplashCaption(QStringLiteral("Перестройка справочника."));
    // The labels are looked up by object name, so these strings must match the names the splash
    // window sets.
    for (const char* name : {"Label1", "Label3"}) {
        QCOMPARE(splash.findChild<QLabel*>(name)->text(),
                 QStringLiteral("Перестройка справочника."));
    }
}

}  // namespace qd

QTEST_MAIN(qd::CursorTest)
#include "cursor_test.moc"
