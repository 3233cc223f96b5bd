// Start-up to the first painted results, and directory switches, each against the core's load of
// the same file alone, measured in turns in the same run.

#include <QComboBox>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/timing.h"
#include "store/loader.h"
#include "window/parts.h"
#include "window/window_session.h"

namespace qd::bench {
namespace {

constexpr double kRatioTarget = 1.3;

struct Laps {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Lap& lap) {
        wall.push_back(lap.wall);
        cpu.push_back(lap.cpu);
    }
};

Lap coreLoad(const std::filesystem::path& file, std::size_t& residentialRecords) {
    const Stopwatch stopwatch;
    const LoadResult loaded = loadDirectory(file);
    const Lap lap = stopwatch.lap();
    if (!loaded.usable()) {
        std::fprintf(stderr, "window_benchmark: cannot load %s\n", file.c_str());
        std::exit(2);
    }
    residentialRecords = loaded.directory->residential.store.countRecords();
    return lap;
}

QString folderOf(const std::filesystem::path& file) {
    return QString::fromStdString(file.parent_path().string());
}

Lap startUp(const std::filesystem::path& file) {
    const Stopwatch stopwatch;
    const auto session = std::make_unique<WindowSession>(folderOf(file));
    return stopwatch.lap();
}

// The user picks another entry of the chooser; ends with the results painted.
Lap switchTo(WindowSession& session, QComboBox& chooser, int entry, bool& painted) {
    const Stopwatch stopwatch;
    chooser.setCurrentIndex(entry);
    painted = session.paintPending();
    return stopwatch.lap();
}

// Best of the wall-clock times and of the thread CPU times, each against the anchor's best.
void printRatio(const char* name, const Laps& measured, const Laps& anchor) {
    std::printf("%-26s %9.1f %9.1f %9.1f %9.1f %7.2f %9.1f %9.1f %7.2f\n", name,
                best(measured.wall), worst(measured.wall), best(anchor.wall), worst(anchor.wall),
                best(measured.wall) / best(anchor.wall), best(measured.cpu), best(anchor.cpu),
                best(measured.cpu) / best(anchor.cpu));
}

void addRatios(FigureTable& table, const std::string& name, const Laps& measured,
               const Laps& anchor) {
    table.add(name, best(measured.wall) / best(anchor.wall), "x", kRatioTarget);
    table.add(name + ", thread CPU", best(measured.cpu) / best(anchor.cpu), "x", kRatioTarget);
}

}  // namespace

void benchStartAndSwitch(const Towns& towns, int repetitions, FigureTable& table) {
    std::printf(
        "\nStart-up and switching against the core's load of the same file, %d repetitions, in "
        "turns; ms, wall clock, then thread CPU\n",
        repetitions);
    std::printf("%-26s %9s %9s %9s %9s %7s %9s %9s %7s\n", "", "best", "worst", "load best",
                "worst", "ratio", "cpu best", "load cpu", "ratio");
    std::size_t largeRecords = 0;
    std::size_t smallRecords = 0;
    coreLoad(towns.large, largeRecords);  // the file in the page cache
    // The first start also sets up what Qt builds once per process and registers the file type.
    const Lap first = startUp(towns.large);
    Laps starts;
    Laps largeLoads;
    for (int r = 0; r < repetitions; ++r) {
        largeLoads.add(coreLoad(towns.large, largeRecords));
        starts.add(startUp(towns.large));
    }
    std::printf("%-26s %9.1f %39s %9.1f\n", "first start in the process", first.wall, "",
                first.cpu);
    printRatio("start-up, large town", starts, largeLoads);
    addRatios(table, "start-up to painted results / core load, large", starts, largeLoads);

    // Started on the small town named on the command line; the large one is the other entry.
    WindowSession session(folderOf(towns.large), {QString::fromStdString(towns.small.string())});
    auto& chooser = *session.window().findChild<QComboBox*>(QStringLiteral("TownBox"));
    const int smallEntry = chooser.currentIndex();
    const int largeEntry = 1 - smallEntry;
    Laps toLarge;
    Laps toSmall;
    Laps smallLoads;
    bool held = chooser.count() == 2;
    for (int r = 0; r < repetitions && held; ++r) {
        bool painted = false;
        largeLoads.add(coreLoad(towns.large, largeRecords));
        toLarge.add(switchTo(session, chooser, largeEntry, painted));
        held = painted && session.directory().residential.store.countRecords() == largeRecords;
        smallLoads.add(coreLoad(towns.small, smallRecords));
        toSmall.add(switchTo(session, chooser, smallEntry, painted));
        held =
            held && painted && session.directory().residential.store.countRecords() == smallRecords;
    }
    table.addCheck("switch: the chosen town loaded and its results painted", held);
    if (!held) {
        return;
    }
    printRatio("switch to the large town", toLarge, largeLoads);
    printRatio("switch to the small town", toSmall, smallLoads);
    addRatios(table, "switch to the large town / core load", toLarge, largeLoads);
    addRatios(table, "switch to the small town / core load", toSmall, smallLoads);
}

}  // namespace qd::bench
