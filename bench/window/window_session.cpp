/*
 * Builds the main window with its dialogs and services, then feeds it synthetic keys and turns the
 * event loop until the outcome is painted. Two event filters count paint events, one on the
 * residential grid's viewport and one on the whole application. The waiting methods note a count
 * on entry and compare it later, so only the change in a count matters, not its value. A start
 * that never paints, an unexpected box or the program's own exit ends the process with code 2.
 */
#include "window/window_session.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "common/timing.h"
#include "window/dialogs/information_window.h"
#include "window/dialogs/new_directory_dialog.h"
#include "window/dialogs/splash_window.h"
#include "window/platform/clipboard.h"
#include "window/platform/message_boxes.h"
#include "window/platform/settings.h"
#include "window/platform/string_grid.h"

namespace qd::bench {

// Counts the paint events that pass through it as an event filter and lets them go on to their
// widget. It stands outside the unnamed namespace because the header declares it by name for its
// unique_ptr members. An application-wide filter may count several events for one update, one for
// each widget painted.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

namespace {

// A layout change may post the paint for the next turn; a few turns always settle it.
constexpr int kMostTurnsToPaint = 8;

// A box would wait for a user who is not there: the run ends with its text.
class UnexpectedBoxes final : public MessageBoxes {
public:
    void error(std::string_view text) override { fail(text); }
    void information(std::string_view text) override { fail(text); }
    Answer confirm(std::string_view text) override { fail(text); }
    Answer confirmOrCancel(std::string_view text) override { fail(text); }
    Answer choose(std::string_view text, std::string_view, std::string_view) override {
        fail(text);
    }

private:
    // Being noreturn, this lets the overrides that must give an Answer end without a return
    // statement. The length is passed to printf because a string_view need not end in a null
    // character.
    [[noreturn]] static void fail(std::string_view text) {
        std::fprintf(stderr, "window_benchmark: unexpected message box: %.*s\n",
                     static_cast<int>(text.size()), text.data());
        std::exit(2);
    }
};

// The user who answers every question Yes and reads every note.
class AnsweringBoxes final : public MessageBoxes {
public:
    // An error still ends the run here, as no answer could let the measured work go on as
    // expected.
    void error(std::string_view text) override { fail(text); }
    void information(std::string_view) override {}
    Answer confirm(std::string_view) override { return Answer::Yes; }
    Answer confirmOrCancel(std::string_view) override { return Answer::Yes; }
    Answer choose(std::string_view, std::string_view, std::string_view) override {
        return Answer::Yes;
    }

private:
    [[noreturn]] static void fail(std::string_view text) {
        std::fprintf(stderr, "window_benchmark: unexpected error: %.*s\n",
                     static_cast<int>(text.size()), text.data());
        std::exit(2);
    }
};

// Starts empty for each session, so nothing saved by an earlier run changes the figures. A key
// never set gives nullopt, which differs from a key set to an empty text.
class MemorySettings final : public SettingsStore {
public:
    std::optional<QString> text(const QString& key) const override {
        const auto found = m_values.find(key);
        return found == m_values.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    void setText(const QString& key, const QString& value) override { m_values[key] = value; }

private:
    std::map<QString, QString> m_values;
};

}  // namespace

// The order of the program's own start.
WindowSession::WindowSession(const QString& folder, const QStringList& arguments, Boxes boxes)
    : m_boxes(boxes == Boxes::Unexpected ? std::unique_ptr<MessageBoxes>(new UnexpectedBoxes)
                                         : std::unique_ptr<MessageBoxes>(new AnsweringBoxes)),
      m_settings(std::make_unique<MemorySettings>()),
      m_gridPaints(std::make_unique<PaintCounter>()),
      m_allPaints(std::make_unique<PaintCounter>()) {
    auto splash = std::make_unique<SplashWindow>();
    splash->showAndPaint();
    m_help = std::make_unique<InformationWindow>();
    m_newBase = std::make_unique<NewDirectoryDialog>(*m_help, *m_boxes);
    m_window = std::make_unique<MainWindow>();
    m_clipboard = std::make_unique<SystemClipboard>();
    m_services.emplace(WindowServices{*m_boxes,
                                      *m_settings,
                                      *m_help,
                                      *m_newBase,
                                      *m_clipboard,
                                      arguments,
                                      QApplication::applicationFilePath(),
                                      [](int exitCode) {
                                          // The program asking to exit would cut a measurement
                                          // short, so the run ends with 2 whatever code the
                                          // program gave, even 0.
                                          std::fprintf(stderr,
                                                       "window_benchmark: the program ended "
                                                       "with %d\n",
                                                       exitCode);
                                          std::exit(2);
                                      },
                                      folder,
                                      {},
                                      {}});
    // The filters need the window's grid to exist, and they go in before start so that no paint
    // from the start-up on is missed.
    residentialGrid().viewport()->installEventFilter(m_gridPaints.get());
    qApp->installEventFilter(m_allPaints.get());
    m_window->start(*m_services);
    splash.reset();
    // hasStarted turns true through work done in the event loop, so the loop must be turned here;
    // it sleeps between events.
    while (!m_window->hasStarted()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    m_window->show();
    m_window->activateWindow();
    if (!waitForGridPaint(30)) {
        std::fputs("window_benchmark: the window never painted its results\n", stderr);
        std::exit(2);
    }
}

// Defined here, where the types the header only declares are complete, as unique_ptr needs for
// deleting them. Members go in reverse order of declaration, so the window is destroyed before the
// services, dialogs and boxes it was started with.
WindowSession::~WindowSession() = default;

StringGrid& WindowSession::residentialGrid() const {
    return *m_window->findChild<StringGrid*>(QStringLiteral("HomeTB"));
}

// The name must be the object name of a QLineEdit under the window, since findChild gives null for
// any other.
QLineEdit& WindowSession::edit(const char* name) const {
    return *m_window->findChild<QLineEdit*>(QString::fromLatin1(name));
}

bool WindowSession::paintPending() {
    // Taken before waiting for the fills, because the grid may already paint during that wait and
    // such a paint must count for the result.
    const int gridBefore = m_gridPaints->count;
    waitForFills();
    for (int turn = 0; turn < kMostTurnsToPaint; ++turn) {
        const int before = m_allPaints->count;
        QApplication::processEvents();
        // A hidden grid gets no paint, so it is not waited for; otherwise each call would use up
        // all the turns.
        const bool gridDue = !residentialGrid().isHidden() && m_gridPaints->count == gridBefore;
        // If the first turn paints the grid and the second paints nothing, the loop ends after two
        // turns and the result is true. If the grid was painted while the fills ran, one quiet
        // turn is enough.
        if (m_allPaints->count == before && !gridDue) {
            break;
        }
    }
    return m_gridPaints->count > gridBefore;
}

// A search longer than its first slice goes on beside the event loop; its results come back on
// a later turn.
void WindowSession::waitForFills() {
    // Both conditions are tested again after each turn, as handling an event may start further
    // work. The loop sleeps until an event arrives instead of spinning.
    while (m_window->fillRunning() || m_window->busy()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

bool WindowSession::waitForGridPaint(double seconds) {
    const int before = m_gridPaints->count;
    const Clock::time_point start = Clock::now();
    while (m_gridPaints->count == before) {
        if (millisecondsSince(start) > seconds * 1000) {
            return false;
        }
        // This does not sleep when no event is pending, so the deadline is tested even if nothing
        // ever arrives; waiting for more events could sleep past it.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Both events are handled before this returns, so changes made by the key handlers are already in
// place, but a paint they ask for may still be due. Callers follow with paintPending to reach the
// painted state.
void WindowSession::typeKey(QWidget* target, const QString& text, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void WindowSession::pressKey(int key) {
    QWidget* focus = QApplication::focusWidget();
    typeKey(focus != nullptr ? focus : m_window.get(), QString(), key);
}

void WindowSession::resetSearch(bool universal) {
    edit("FullEd").clear();
    edit("HulEd").clear();
    // Each F12 flips the mode, and at least one flip is needed to empty the caches. If universal
    // is wanted and already on, the two presses go to detailed and back; if detailed is on, the
    // single press below is enough.
    if (m_window->universalSearch() == universal) {
        pressKey(Qt::Key_F12);
    }
    pressKey(Qt::Key_F12);
    // Finishes the fills and paints caused by the reset, so that they do not fall into the
    // caller's next measurement.
    paintPending();
}

}  // namespace qd::bench
