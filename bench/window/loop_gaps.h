#pragma once

// The longest time the event loop goes without a turn while the probe lives: a precise 1 ms timer
// notes the time between its deliveries.

#include <QElapsedTimer>
#include <QTimer>

namespace qd::bench {

class LoopGaps {
public:
    LoopGaps();
    LoopGaps(const LoopGaps&) = delete;
    LoopGaps& operator=(const LoopGaps&) = delete;

    // Milliseconds, up to the next turn: work that ended without one is counted too.
    double longest();

private:
    QTimer m_ticks;
    QElapsedTimer m_sinceTurn;
    double m_longest = 0;
    int m_turns = 0;
};

}  // namespace qd::bench
