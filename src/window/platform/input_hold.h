#pragma once

// While short work runs off the window's thread without a splash: the hourglass, and the user's
// keys and mouse clicks go nowhere, as they would to a window behind a modal one. Painting,
// timers and the work's delivery go on.

#include <QObject>

#include "window/platform/cursor_guard.h"

namespace qd {

class InputHold : public QObject {
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CursorGuard m_hourglass;
};

}  // namespace qd
