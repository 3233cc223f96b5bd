#pragma once

// A cursor over the whole application for as long as the guard lives. The cursor that was shown
// before comes back on every way out of the scope, errors included, or earlier by restore().

#include <Qt>

namespace qd {

class CursorGuard {
public:
    explicit CursorGuard(Qt::CursorShape shape = Qt::WaitCursor);
    ~CursorGuard();
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;

    // Brings the earlier cursor back now, e.g. before a message; later calls do nothing.
    void restore();

private:
    bool m_active = true;
};

}  // namespace qd
