// Opening every town: the parallel loading of the all-towns search against the core's load of
// the towns one after another, divided by the processors used; its peak memory against the
// stores it builds.
//
// The core's load of one large town already builds its two tables on two threads, so the anchor
// is reported a second time with that off: loading on exactly one processor.
//
// Each is measured once per round, the rounds alternating, and taken at its best. A virtual
// machine may hand memory freed by one load back to its host, and the next load to touch it then
// waits for the host; which load meets that is chance, so one run of each compares unlike things.

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "common/process_memory.h"
#include "common/timing.h"
#include "search/processor_count.h"
#include "search/town_loading.h"
#include "towns/towns_data.h"

namespace qd::bench {
namespace {

constexpr double kParallelLimit = 1.2;

TownList loadTogether(const std::vector<std::filesystem::path>& files) {
    TownList towns(files.size());
    std::vector<TownSource> sources;
    for (const auto& file : files) {
        sources.push_back({file, nullptr});
    }
    std::mutex mutex;
    TownLoader loader(std::move(sources), [&](TownArrival arrival) {
        const std::lock_guard lock(mutex);
        towns[arrival.index] = arrival.directory;
    });
    loader.wait();
    return towns;
}

// The wall time of loading the towns one after another; they are released after the clock stops.
double timeOneByOne(const std::vector<std::filesystem::path>& files, const LoadOptions& options) {
    const Stopwatch clock;
    const TownList towns = loadOneByOne(files, options);
    return clock.lap().wall;
}

}  // namespace

void benchLoading(int rounds, std::vector<Figure>& figures, TownList& loaded) {
    const auto files = townFiles();
    // A warm-up: the files come from the page cache afterwards, and the process has its memory.
    loadOneByOne(files);

    const unsigned cores = usableProcessorCount();
    LoadOptions oneProcessor;
    oneProcessor.buildTablesTogether = false;
    std::vector<double> oneByOne;
    std::vector<double> oneByOneOnOne;
    std::vector<double> together;
    double peak = 0;
    std::printf(
        "Opening %zu towns, ms: one after another, the same on one processor, together on "
        "%u threads\n",
        files.size(), cores);
    for (int round = 0; round < rounds; ++round) {
        loaded.clear();
        oneByOne.push_back(timeOneByOne(files, {}));
        oneByOneOnOne.push_back(timeOneByOne(files, oneProcessor));

        resetPeakMemory();
        const double baseline = statusBytes("VmRSS");
        const Stopwatch clock;
        loaded = loadTogether(files);
        together.push_back(clock.lap().wall);
        peak = std::max(peak, statusBytes("VmHWM") - baseline);
        std::printf("  %8.1f %8.1f %8.1f\n", oneByOne.back(), oneByOneOnOne.back(),
                    together.back());
    }
    const double parallel = best(together);
    const double stores = static_cast<double>(storeBytes(loaded));

    figures.push_back({"open all towns together, best", parallel, "ms", 0});
    figures.push_back({"load one after another / cores, best", best(oneByOne) / cores, "ms", 0});
    figures.push_back({"open together / (one after another / cores)",
                       parallel / (best(oneByOne) / cores), "x", kParallelLimit});
    figures.push_back(
        {"  the same of the medians", median(together) / (median(oneByOne) / cores), "x", 0});
    figures.push_back({"  against one after another on one processor",
                       parallel / (best(oneByOneOnOne) / cores), "x", 0});
    figures.push_back({"peak memory of opening, MB", peak / 1e6, "MB", 0});
    figures.push_back({"sum of the towns' stores, MB", stores / 1e6, "MB", 0});
    figures.push_back({"peak memory / stores", peak / stores, "x", 0});
}

}  // namespace qd::bench
