// Loading against its anchors: inflating the two base blocks alone, with zlib into fresh buffers
// and with libdeflate into fresh huge-page buffers.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "bench_data.h"
#include "store/loader.h"
#include "store/saving.h"

namespace qd::bench {
namespace {

void inflateAnchor(benchmark::State& state) {
    const auto blocks = readBaseBlocks(largeDirectory());
    for (auto _ : state) {
        for (const PackedBlock& block : blocks) {
            std::vector<std::uint8_t> plain(block.plainSize);
            uLongf length = plain.size();
            uncompress(plain.data(), &length, block.packed.data(), block.packed.size());
            benchmark::DoNotOptimize(plain.data());
        }
    }
}

void libdeflateAnchor(benchmark::State& state) {
    const auto blocks = readBaseBlocks(largeDirectory());
    for (auto _ : state) {
        inflateIntoHugePages(blocks);
    }
}

void loadDirectoryFile(benchmark::State& state, const std::filesystem::path& path) {
    for (auto _ : state) {
        LoadResult result = loadDirectory(path);
        if (result.status != LoadStatus::Ok) {
            state.SkipWithError("load failed");
            return;
        }
        benchmark::DoNotOptimize(result.directory.get());
    }
}

void loadPlain(benchmark::State& state) {
    loadDirectoryFile(state, largeDirectory());
}

void loadWithChanges(benchmark::State& state) {
    static const std::filesystem::path path = [] {
        const auto copy = scratchCopy(largeDirectory(), "changes10k.qd");
        LoadResult result = loadDirectory(copy);
        editSpread(*result.directory, 10000);
        saveChanges(copy, *result.directory);
        return copy;
    }();
    loadDirectoryFile(state, path);
}

// Each after a warm-up: on a virtual machine the first use of fresh memory in a process can cost
// the host's page faults as well, which would fall on whichever benchmark comes first.
constexpr double kWarmUp = 1.0;
BENCHMARK(inflateAnchor)
    ->Name("Load/inflate_anchor")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(2.0);
BENCHMARK(libdeflateAnchor)
    ->Name("Load/libdeflate_anchor")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(2.0);
BENCHMARK(loadPlain)
    ->Name("Load/directory")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(2.0);
BENCHMARK(loadWithChanges)
    ->Name("Load/directory_10k_changes")
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(kWarmUp)
    ->MinTime(2.0);

}  // namespace
}  // namespace qd::bench
