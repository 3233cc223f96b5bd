// Keystroke to painted results: each scenario typed letter by letter, from an empty input and
// empty caches, into the search line or the street edit of the detailed mode.

#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/timing.h"
#include "window/core_search.h"
#include "window/parts.h"
#include "window/platform/string_grid.h"
#include "window/text_columns.h"
#include "window/window_session.h"

namespace qd::bench {
namespace {

constexpr double kMedianTarget = 16;
constexpr double kWorstTarget = 33;
constexpr std::size_t kAboutHundred = 100;

struct Scenario {
    const char* name;
    QString text;
    SearchInput input;
};

std::vector<Scenario> scenarios(const Directory& directory) {
    // The other texts are fixed, but this word is taken from the loaded directory, so its length,
    // and with it the number of keystrokes measured, can differ from town to town.
    const CountedWord house = houseWordNear(directory, kAboutHundred);
    return {
        {"surname letter by letter", QStringLiteral("кузнецов"), SearchInput::SearchLine},
        {"absent word", QStringLiteral("ъъйщ"), SearchInput::SearchLine},
        {"word with about 100 matches", house.word, SearchInput::SearchLine},
        {"one letter", QStringLiteral("к"), SearchInput::SearchLine},
        {"two words", QStringLiteral("петров ленина"), SearchInput::SearchLine},
        {"detailed mode, street", QStringLiteral("ленина"), SearchInput::StreetEdit},
    };
}

struct Typing {
    std::vector<Lap> laps;  // one per keystroke
    int unpainted = 0;      // keystrokes after which listed results were not painted
};

// Resets the search and sets the focus before the first stopwatch starts, so neither is in a lap.
// Each lap then runs from one letter's key event to the end of paintPending, and the laps stay in
// the order of the letters, which bestPerKeystroke and slowestPrefix rely on.
Typing typeTimed(WindowSession& session, const Scenario& scenario) {
    const bool universal = scenario.input == SearchInput::SearchLine;
    session.resetSearch(universal);
    QLineEdit& edit = session.edit(universal ? "FullEd" : "HulEd");
    edit.setFocus();
    Typing typing;
    for (const QChar c : scenario.text) {
        const Stopwatch stopwatch;
        WindowSession::typeKey(&edit, QString(c));
        const bool painted = session.paintPending();
        typing.laps.push_back(stopwatch.lap());
        // A keystroke that leaves the grid hidden has nothing to paint and is not counted as a
        // failure; only a visible grid that stayed unpainted is.
        if (!painted && !session.residentialGrid().isHidden()) {
            ++typing.unpainted;
        }
    }
    return typing;
}

// Each keystroke's best over the repetitions: the machine's noise taken out, each keystroke's
// own cost kept.
std::vector<double> bestPerKeystroke(const std::vector<Typing>& runs, double Lap::*part) {
    // Needs at least one run, and each run as long as the first, which holds because all of them
    // type the same text. The huge start value gives way to the first real time: runs of 5, 9 and
    // 7, 6 ms give 5, 6.
    std::vector<double> bests(runs.front().laps.size(), 1e300);
    for (const Typing& run : runs) {
        for (std::size_t k = 0; k < bests.size(); ++k) {
            bests[k] = std::min(bests[k], run.laps[k].*part);
        }
    }
    return bests;
}

// The core's search of the whole text from an empty cache: the walk inside the slowest keystroke.
Lap coreSearchTime(const Directory& directory, const Scenario& scenario, int repetitions) {
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int r = 0; r < repetitions; ++r) {
        const Stopwatch stopwatch;
        // The results are dropped, as only the time counts here; benchKeystrokes fetches the
        // expected results in a call of its own.
        coreResults(directory, scenario.input, scenario.text);
        const Lap lap = stopwatch.lap();
        walls.push_back(lap.wall);
        cpus.push_back(lap.cpu);
    }
    // The two bests are picked separately, so they may come from different repetitions.
    return {best(walls), best(cpus)};
}

// The text typed up to the slowest keystroke.
QString slowestPrefix(const Scenario& scenario, const std::vector<double>& times) {
    // On a tie max_element gives the first, so the shortest such prefix is returned. Index 2 as
    // the slowest gives the first three letters.
    const auto slowest = std::max_element(times.begin(), times.end()) - times.begin();
    return scenario.text.left(slowest + 1);
}

// Keeps the outliers that bestPerKeystroke drops, so the two \"all\" columns show what single
// keystrokes really took, in wall clock time only.
std::vector<double> everySample(const std::vector<Typing>& runs) {
    std::vector<double> samples;
    for (const Typing& run : runs) {
        for (const Lap& lap : run.laps) {
            samples.push_back(lap.wall);
        }
    }
    return samples;
}

}  // namespace

void benchKeystrokes(WindowSession& session, int repetitions, FigureTable& table) {
    std::printf(
        "\nKeystroke to painted results, %d repetitions; ms. Each keystroke's best of the "
        "repetitions (wall clock and thread CPU), then every sample (wall clock); core: the core's "
        "search of the whole text alone; the text up to the slowest keystroke\n",
        repetitions);
    std::printf("%s %s %4s %6s %8s %8s %8s %8s %10s %8s %8s %8s  %s\n",
                padded("scenario", 28).c_str(), padded("typed", 15).c_str(), "keys", "listed",
                "median", "worst", "cpu med", "cpu max", "all median", "worst", "core", "core cpu",
                "slowest");
    // Bests of all scenarios pooled by keystroke, not by scenario, so a long text weighs more in
    // the closing medians: «кузнецов» brings eight values, «к» one.
    std::vector<double> everyBest;
    std::vector<double> everyCpu;
    for (const Scenario& scenario : scenarios(session.directory())) {
        std::vector<Typing> runs;
        int unpainted = 0;
        // At least one repetition is needed: with none, bestPerKeystroke would read the front of
        // an empty vector.
        for (int r = 0; r < repetitions; ++r) {
            runs.push_back(typeTimed(session, scenario));
            unpainted += runs.back().unpainted;
        }
        const std::vector<double> bests = bestPerKeystroke(runs, &Lap::wall);
        const std::vector<double> cpu = bestPerKeystroke(runs, &Lap::cpu);
        const std::vector<double> samples = everySample(runs);
        everyBest.insert(everyBest.end(), bests.begin(), bests.end());
        everyCpu.insert(everyCpu.end(), cpu.begin(), cpu.end());
        // Worked out after the timed runs, so that this search is in none of their laps. The grid
        // still lists the whole text of the last repetition, which is what listsResults compares
        // with it below.
        const SearchResults expected =
            coreResults(session.directory(), scenario.input, scenario.text);
        const Lap core = coreSearchTime(session.directory(), scenario, repetitions);
        std::printf("%s %s %4zu %6s %8.2f %8.2f %8.2f %8.2f %10.2f %8.2f %8.2f %8.2f  %s\n",
                    padded(scenario.name, 28).c_str(),
                    padded("«" + scenario.text + "»", 15).c_str(), bests.size(),
                    listedText(expected).toStdString().c_str(), median(bests), worst(bests),
                    median(cpu), worst(cpu), median(samples), worst(samples), core.wall, core.cpu,
                    ("«" + slowestPrefix(scenario, bests) + "»").toStdString().c_str());
        const std::string name = std::string("keys, ") + scenario.name;
        table.add(name + ": median", median(bests), "ms", kMedianTarget);
        table.add(name + ": worst", worst(bests), "ms", kWorstTarget);
        // The painting part covers every keystroke of every repetition, the comparison of the
        // results only the end of the last one.
        table.addCheck(name + ": core's results listed, painted",
                       unpainted == 0 && listsResults(session.residentialGrid(), expected));
    }
    table.add("keys, every scenario: median", median(everyBest), "ms", kMedianTarget);
    table.add("keys, every scenario: worst", worst(everyBest), "ms", kWorstTarget);
    // Thread CPU time is held to the same limit as the wall clock. A wall clock worst over the
    // limit with this one under it points to waiting or work on other threads rather than to work
    // on this one.
    table.add("keys, every scenario: worst in thread CPU time", worst(everyCpu), "ms",
              kWorstTarget);
}

}  // namespace qd::bench
