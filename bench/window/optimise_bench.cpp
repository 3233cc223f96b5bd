// An optimisation of the huge town from the window: the file work runs off the window's thread,
// so the event loop keeps turning; the longest time between two of its turns is measured while
// the optimisation runs, its question answered at once.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>

#include "common/timing.h"
#include "store/cp1251.h"
#include "window/loop_gaps.h"
#include "window/parts.h"
#include "window/platform/clipboard.h"
#include "window/window_session.h"

namespace qd::bench {
namespace {

constexpr int kChanges = 1100;
constexpr double kLongestGapTarget = 50;  // ms

// New residents, one per line, as the clipboard carries them.
std::string pastedResidents(int numberLength) {
    std::string lines;
    for (int i = 0; i < kChanges; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, static_cast<std::size_t>(std::max(0, numberLength - int(number.size()))),
                      '1');
        lines += number + "\t" + utf8ToCp1251("Оптимизов Пётр") + "\t" + utf8ToCp1251("Новая") +
                 "\t" + std::to_string(i) + "\r";
    }
    return lines;
}

}  // namespace

void benchOptimising(const std::filesystem::path& town, FigureTable& table) {
    QTemporaryDir folder;
    const QString copy = QDir(folder.path()).filePath(QString::fromStdString(town.filename()));
    if (!QFile::copy(QString::fromStdString(town.string()), copy)) {
        table.addCheck("optimise: the town copied", false);
        return;
    }
    WindowSession session(folder.path(), {}, WindowSession::Boxes::AnsweredYes);
    session.clipboard().setText(pastedResidents(session.directory().header.numberLength()));
    session.window().findChild<QAction*>(QStringLiteral("AcPaste"))->trigger();
    session.waitForFills();

    const Stopwatch stopwatch;
    LoopGaps gaps;
    session.window().findChild<QAction*>(QStringLiteral("AcOptimize"))->trigger();
    const bool started = session.window().busy();
    session.waitForFills();
    const double took = stopwatch.lap().wall;
    const double longestGap = gaps.longest();
    const bool optimised = session.directory().changeCount() == 0;

    std::printf(
        "\nOptimising %d changes in the huge town from the window: %.0f ms; the event loop's "
        "longest gap meanwhile: %.1f ms\n",
        kChanges, took, longestGap);
    table.add("optimise the huge town, longest gap of the event loop", longestGap, "ms",
              kLongestGapTarget);
    table.add("optimise the huge town from the window", took, "ms");
    table.addCheck("optimise: ran beside the event loop and left no change", started && optimised);
}

}  // namespace qd::bench
