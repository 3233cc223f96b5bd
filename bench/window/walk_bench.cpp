// The event loop during a walk of the whole store, measured from outside the window: a probe event
// that posts itself again is delivered once per turn of the loop, and the gaps between its
// deliveries are the longest the loop waited. A fill's handler searches one slice itself and the
// search goes on beside the loop, so the turns go on during the walk. A key posted during the walk
// must be handled at once and start the fill over with the new text.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "common/timing.h"
#include "window/core_search.h"
#include "window/parts.h"
#include "window/platform/string_grid.h"
#include "window/text_columns.h"
#include "window/window_session.h"

namespace qd::bench {
namespace {

constexpr double kKeyTarget = 16;
// The key arrives this many turns into the walk.
constexpr std::size_t kKeyAtTurn = 5;
const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::User + 1);

class LoopProbe : public QObject {
public:
    std::vector<Clock::time_point> deliveries;
    std::vector<double> cpuAtDeliveries;  // thread CPU time, ms
    std::function<void(std::size_t delivery)> onDelivery;

    void start() {
        deliveries.clear();
        cpuAtDeliveries.clear();
        m_active = true;
        QCoreApplication::postEvent(this, new QEvent(kProbeEvent));
    }
    void stop() { m_active = false; }

protected:
    bool event(QEvent* event) override {
        if (event->type() != kProbeEvent) {
            return QObject::event(event);
        }
        if (m_active) {
            deliveries.push_back(Clock::now());
            cpuAtDeliveries.push_back(threadCpuMilliseconds());
            if (onDelivery) {
                onDelivery(deliveries.size());
            }
            QCoreApplication::postEvent(this, new QEvent(kProbeEvent));
        }
        return true;
    }

private:
    bool m_active = false;
};

// Absent words: the rarest letter of the first is in no record, so the byte scan skips ahead;
// the letters of the second are in every record.
struct WalkWord {
    const char* name;
    QString text;
};
const WalkWord kWalkWords[] = {{"rare letter", QStringLiteral("ъ")},
                               {"common letters", QStringLiteral("оаоа")}};

// The user selects the whole line and types a letter over it.
const QString kNewText = QStringLiteral("к");

void postKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, modifiers, text));
}

struct Walk {
    double total = 0;             // from the key to the painted results
    std::vector<double> gaps;     // between two deliveries of the probe
    std::vector<double> cpuGaps;  // the same in thread CPU time
    Lap firstTurn;                // from the key to the first delivery
    bool listed = false;          // the grid lists the core's results of the final text
};

// The walk starts with the whole word arriving in one key event.
Walk walk(WindowSession& session, LoopProbe& probe, const QString& word) {
    session.resetSearch(true);
    QLineEdit& line = session.edit("FullEd");
    probe.start();
    const Clock::time_point start = Clock::now();
    const double startCpu = threadCpuMilliseconds();
    WindowSession::typeKey(&line, word);
    session.paintPending();
    Walk result;
    result.total = millisecondsSince(start);
    probe.stop();
    for (std::size_t i = 1; i < probe.deliveries.size(); ++i) {
        result.gaps.push_back(millisecondsBetween(probe.deliveries[i - 1], probe.deliveries[i]));
        result.cpuGaps.push_back(probe.cpuAtDeliveries[i] - probe.cpuAtDeliveries[i - 1]);
    }
    if (!probe.deliveries.empty()) {
        result.firstTurn = {millisecondsBetween(start, probe.deliveries.front()),
                            probe.cpuAtDeliveries.front() - startCpu};
    }
    const SearchResults expected =
        coreResults(session.directory(), SearchInput::SearchLine, line.text());
    result.listed = listsResults(session.residentialGrid(), expected);
    return result;
}

struct Restart {
    std::optional<double> keyHandled;  // from posting the key to the line's change
    double toResults = 0;              // from the change to the painted results
    bool listed = false;
};

Restart restart(WindowSession& session, LoopProbe& probe, const QString& word) {
    QLineEdit& line = session.edit("FullEd");
    Clock::time_point posted;
    std::optional<Clock::time_point> handled;
    probe.onDelivery = [&](std::size_t delivery) {
        if (delivery == kKeyAtTurn) {
            posted = Clock::now();
            postKey(&line, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
            postKey(&line, 0, Qt::NoModifier, kNewText);
        }
    };
    const auto connection = QObject::connect(&line, &QLineEdit::textChanged, [&] {
        if (!handled && line.text() == kNewText) {
            handled = Clock::now();
        }
    });
    const Walk walked = walk(session, probe, word);
    const Clock::time_point end = Clock::now();
    QObject::disconnect(connection);
    probe.onDelivery = nullptr;
    Restart result;
    result.listed = walked.listed && line.text() == kNewText;
    if (handled) {
        result.keyHandled = millisecondsBetween(posted, *handled);
        result.toResults = millisecondsBetween(*handled, end);
    }
    return result;
}

}  // namespace

void benchWalk(WindowSession& session, const char* town, int repetitions, FigureTable& table) {
    const std::size_t records = session.directory().residential.store.countRecords();
    std::printf(
        "\nWalks of the whole store, %s town (%zu residential records), %d repetitions; ms\n", town,
        records, repetitions);
    std::printf("%s %8s %7s %9s %9s %9s %9s %9s %11s %9s\n", padded("absent word", 26).c_str(),
                "walk", "turns", "1st turn", "cpu", "gap med", "gap max", "cpu max", "key handled",
                "restart");
    LoopProbe probe;
    for (const WalkWord& word : kWalkWords) {
        std::vector<double> totals;
        std::vector<double> gaps;
        std::vector<double> cpuGaps;
        std::vector<double> firstTurns;
        std::vector<double> firstTurnsCpu;
        std::vector<double> keys;
        std::vector<double> restarts;
        bool held = true;
        std::size_t turns = 0;
        for (int r = 0; r < repetitions; ++r) {
            const Walk walked = walk(session, probe, word.text);
            totals.push_back(walked.total);
            gaps.insert(gaps.end(), walked.gaps.begin(), walked.gaps.end());
            cpuGaps.insert(cpuGaps.end(), walked.cpuGaps.begin(), walked.cpuGaps.end());
            firstTurns.push_back(walked.firstTurn.wall);
            firstTurnsCpu.push_back(walked.firstTurn.cpu);
            turns = walked.gaps.size() + 1;
            const Restart restarted = restart(session, probe, word.text);
            held = held && walked.listed && restarted.listed && restarted.keyHandled;
            if (restarted.keyHandled) {
                keys.push_back(*restarted.keyHandled);
                restarts.push_back(restarted.toResults);
            }
        }
        if (gaps.empty() || keys.empty()) {
            std::printf("%s: the event loop never turned during the walk\n", word.name);
            table.addCheck(std::string("walk, ") + town + ", " + word.name + ": the loop turned",
                           false);
            continue;
        }
        std::printf("%s %8.1f %7zu %9.2f %9.2f %9.2f %9.2f %9.2f %11.2f %9.2f\n",
                    padded(QString::fromUtf8(word.name) + " «" + word.text + "»", 26).c_str(),
                    best(totals), turns, worst(firstTurns), worst(firstTurnsCpu), median(gaps),
                    worst(gaps), worst(cpuGaps), worst(keys), best(restarts));
        const std::string name = std::string("walk, ") + town + ", " + word.name;
        table.add(name + ": longest turn of the loop", worst(gaps), "ms");
        table.add(name + ": longest turn of the loop, thread CPU", worst(cpuGaps), "ms");
        table.add(name + ": key press handled, worst", worst(keys), "ms", kKeyTarget);
        table.addCheck(name + ": restarted with the new text", held);
    }
}

}  // namespace qd::bench
