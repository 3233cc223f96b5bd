#pragma once

// The splash window: a small borderless panel with one line of text, shown while a directory is
// loaded or rebuilt. The hourglass cursor lasts exactly as long as the window is visible.

#include <QWidget>
#include <optional>

#include "window/platform/cursor_guard.h"

class QLabel;

namespace qd {

class TSplashForm : public QWidget {
    Q_OBJECT

public:
    explicit TSplashForm(QWidget* parent = nullptr);

    // The text of both labels; set it before showing the window.
    void setSplashCaption(const QString& caption);
    QString splashCaption() const;

    // Shows the window and paints it at once, before the work it announces blocks the loop;
    // runs no events meanwhile.
    void showAndPaint();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLabel* m_label1;
    QLabel* m_label3;
    std::optional<CursorGuard> m_hourglass;
};

}  // namespace qd
