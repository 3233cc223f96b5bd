// Loading and universal search on the largest demo town (QD_BENCH_HUGE, about 4 000 000
// residential records), when it is given, each with its anchor on the same town. Their times are
// scaled by the record count to the large town's, so that cost linear in the records shows as the
// large town's own time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench_data.h"
#include "search/search_cache.h"
#include "search/store_search.h"
#include "store/loader.h"

namespace qd::bench {
namespace {

using Clock = std::chrono::steady_clock;

double recordCount(const Table& table) {
    return static_cast<double>(table.store.countRecords());
}

// The large town's records per record of the huge one: both tables for loading, the residential
// one for its search.
double loadScale() {
    static const double factor =
        (recordCount(loadedLarge().residential) + recordCount(loadedLarge().organisation)) /
        (recordCount(loadedHuge().residential) + recordCount(loadedHuge().organisation));
    return factor;
}

double searchScale() {
    static const double factor =
        recordCount(loadedLarge().residential) / recordCount(loadedHuge().residential);
    return factor;
}

template <class Work>
void scaledRuns(benchmark::State& state, double factor, Work work) {
    for (auto _ : state) {
        const auto start = Clock::now();
        work();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() *
                               factor);
    }
}

void loadHuge(benchmark::State& state) {
    scaledRuns(state, loadScale(), [] {
        LoadResult result = loadDirectory(hugeDirectory());
        benchmark::DoNotOptimize(result.directory.get());
    });
}

void libdeflateAnchorHuge(benchmark::State& state) {
    const auto blocks = readBaseBlocks(hugeDirectory());
    scaledRuns(state, loadScale(), [&] { inflateIntoHugePages(blocks); });
}

void memchrAnchorHuge(benchmark::State& state) {
    const auto bytes = loadedHuge().residential.store.bytes();
    const std::uint8_t rarest = rarestByte(bytes);
    scaledRuns(state, searchScale(),
               [&] { benchmark::DoNotOptimize(countWithMemchr(bytes, rarest)); });
}

void absentCommonHuge(benchmark::State& state) {
    const Table& table = loadedHuge().residential;
    const std::string pattern = "\xEE\xE2\xEE\xE2\x1F";  // "овов"
    SearchCache cache;
    SearchResults results;
    scaledRuns(state, searchScale(), [&] {
        cache.clear();
        searchTable(table, cache, pattern, SearchMode::Universal, results);
        benchmark::DoNotOptimize(results.positions.data());
    });
}

const bool kRegistered = [] {
    if (!hugeDirectory().empty()) {
        benchmark::RegisterBenchmark("Load/libdeflate_anchor_huge_scaled", libdeflateAnchorHuge)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(1.0)
            ->MinTime(3.0);
        benchmark::RegisterBenchmark("Load/huge_scaled", loadHuge)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinWarmUpTime(1.0)
            ->MinTime(3.0);
        benchmark::RegisterBenchmark("Search/memchr_anchor_huge_scaled", memchrAnchorHuge)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark("Search/absent_common_huge_scaled", absentCommonHuge)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    return true;
}();

}  // namespace
}  // namespace qd::bench
