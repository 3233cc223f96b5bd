// Opening every town: the parallel loading of the all-towns search against the core's load of
// the towns one after another, divided by the processors used; its peak memory against the
// stores it builds.

#include <cstdio>
#include <mutex>
#include <thread>

#include "common/process_memory.h"
#include "common/timing.h"
#include "search/town_loading.h"
#include "towns/towns_data.h"

namespace qd::bench {
namespace {

constexpr double kParallelLimit = 1.2;

}  // namespace

void benchLoading(std::vector<Figure>& figures, TownList& loaded) {
    const auto files = townFiles();
    // A warm-up: the files come from the page cache afterwards, and the process has its memory.
    loadOneByOne(files);

    const Stopwatch oneByOne;
    loadOneByOne(files);
    const double sequential = oneByOne.lap().wall;

    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    resetPeakMemory();
    const double baseline = statusBytes("VmRSS");
    TownList towns(files.size());
    std::vector<TownSource> sources;
    for (const auto& file : files) {
        sources.push_back({file, nullptr});
    }
    const Stopwatch parallel;
    {
        std::mutex mutex;
        TownLoader loader(std::move(sources), [&](TownArrival arrival) {
            const std::lock_guard lock(mutex);
            towns[arrival.index] = arrival.directory;
        });
        loader.wait();
    }
    const double together = parallel.lap().wall;
    const double peak = statusBytes("VmHWM") - baseline;
    const double stores = static_cast<double>(storeBytes(towns));

    std::printf("%zu towns; one after another %.1f ms, together on %u threads %.1f ms\n",
                files.size(), sequential, cores, together);
    figures.push_back({"open all towns together", together, "ms", 0});
    figures.push_back({"load one after another / cores", sequential / cores, "ms", 0});
    figures.push_back({"open together / (one after another / cores)",
                       together / (sequential / cores), "x", kParallelLimit});
    figures.push_back({"peak memory of opening, MB", peak / 1e6, "MB", 0});
    figures.push_back({"sum of the towns' stores, MB", stores / 1e6, "MB", 0});
    figures.push_back({"peak memory / stores", peak / stores, "x", 0});
    loaded = std::move(towns);
}

}  // namespace qd::bench
