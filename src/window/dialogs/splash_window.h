#pragma once

// The splash window: a small borderless panel with one line of text, shown while a directory is
// loaded or rebuilt. The hourglass cursor lasts exactly as long as the window is visible.
// It never covers a message box or dialog: it steps aside while any modal window is shown and
// comes back after the last one, the work it announces still going on.

#include <QWidget>
#include <optional>

#include "window/platform/cursor_guard.h"

class QLabel;

namespace qd {

class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // The text of both labels; set it before showing the window.
    void setSplashCaption(const QString& caption);
    QString splashCaption() const;
    // The caption while a directory is loaded, which a new window shows.
    static QString loadingCaption();

    // At start-up, before the event loop runs: shows the window and waits (a second at most)
    // until the desktop has put it on the screen and it is painted.
    void showAndPaint();
    // While work runs off the window's thread: shown over the application as a modal window,
    // painted by the event loop; no other window takes input until it goes.
    void showModal();
    // The work it announced is done: the window hides and does not come back after a modal
    // window still open, so that it may announce the next work.
    void dismiss();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stepAside();
    // Back to no hourglass and no watching: hidden for good, not stepped aside.
    void stopWatching();
    void comeBackAfter(const QWidget* modal);

    QLabel* m_label1;
    QLabel* m_label3;
    std::optional<CursorGuard> m_hourglass;
    // Hidden for a modal window; the hourglass stays in place below the cursor the modal
    // window sets, so that the cursors come off in the order they were put on.
    bool m_steppedAside = false;
};

}  // namespace qd
