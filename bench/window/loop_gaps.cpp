/*
 * Times the intervals between deliveries of a 1 ms timer and keeps the longest, so a blocked event
 * loop shows up as one long interval once the next tick arrives.
 */
#include "window/loop_gaps.h"

#include <QCoreApplication>
#include <algorithm>

namespace qd::bench {

LoopGaps::LoopGaps() {
    m_ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_ticks, &QTimer::timeout, [this] {
        m_longest = std::max(m_longest, static_cast<double>(m_sinceTurn.nsecsElapsed()) / 1e6);
        m_sinceTurn.restart();
        ++m_turns;
    });
    m_sinceTurn.start();
    m_ticks.start(1);
}

double LoopGaps::longest() {
    const int turns = m_turns;
    while (m_turns == turns) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return m_longest;
}

}  // namespace qd::bench
