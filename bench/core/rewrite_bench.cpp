// Saving, optimising and editing: the operations that rewrite stores or files.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <vector>

#include "bench_data.h"
#include "editing/record_editing.h"
#include "store/file_io.h"
#include "store/loader.h"
#include "store/optimiser.h"
#include "store/saving.h"

namespace qd::bench {
namespace {

constexpr auto kMs = benchmark::kMillisecond;

// The save through the journal, with its syncs.
Status journalledSave(const std::filesystem::path& file, Directory& directory) {
    const WriteResult result = saveChanges(file, directory);
    return result ? Status::success() : Status::failure(result.reason());
}

// The same change block written in place alone, without journal or sync: the reference the
// journal's cost is measured against.
Status inPlaceSave(const std::filesystem::path& file, Directory& directory) {
    File open;
    if (Status s = open.open(file, File::Mode::ReadWrite); !s) {
        return s;
    }
    if (Status s = saveChanges(open, directory); !s) {
        return s;
    }
    return open.close();
}

using SaveFunction = Status (*)(const std::filesystem::path&, Directory&);

void saveChanges10k(benchmark::State& state, const std::filesystem::path& source, const char* name,
                    SaveFunction save) {
    const auto copy = scratchCopy(source, name);
    LoadResult loaded = loadDirectory(copy);
    // The demo towns share their first records, so both directories get the same changes and
    // only the size of the directory differs.
    editSpread(*loaded.directory, 10000, 100000);
    for (auto _ : state) {
        if (!save(copy, *loaded.directory)) {
            state.SkipWithError("save failed");
        }
    }
    state.counters["changes"] = static_cast<double>(loaded.directory->changeCount());
}

void saveLarge(benchmark::State& state) {
    saveChanges10k(state, largeDirectory(), "save-l.qd", journalledSave);
}
void saveSmall(benchmark::State& state) {
    saveChanges10k(state, smallDirectory(), "save-s.qd", journalledSave);
}
void saveLargeInPlace(benchmark::State& state) {
    saveChanges10k(state, largeDirectory(), "save-l-in-place.qd", inPlaceSave);
}

// The base texts of the large directory's stores: each record text without marker 1.
std::vector<std::uint8_t> baseText(const RecordStore& store) {
    std::vector<std::uint8_t> text;
    text.reserve(store.length());
    for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
        const auto record = store.recordAt(p)->text.substr(1);
        text.insert(text.end(), record.begin(), record.end());
    }
    return text;
}

void compressAnchor(benchmark::State& state) {
    const Directory& d = loadedLarge();
    const std::vector<std::vector<std::uint8_t>> texts{baseText(d.residential.store),
                                                       baseText(d.organisation.store)};
    std::size_t packedSize = 0;
    for (auto _ : state) {
        packedSize = 0;
        for (const auto& text : texts) {
            std::vector<std::uint8_t> packed(compressBound(text.size()));
            uLongf length = packed.size();
            compress2(packed.data(), &length, text.data(), text.size(), 9);
            benchmark::DoNotOptimize(packed.data());
            packedSize += length;
        }
    }
    state.counters["packed_bytes"] = static_cast<double>(packedSize);
}

void optimiseLarge(benchmark::State& state) {
    const auto copy = scratchCopy(largeDirectory(), "optimise.qd");
    LoadResult loaded = loadDirectory(copy);
    Directory& d = *loaded.directory;
    ColumnWidths residential{}, organisation{};
    for (int c = 1; c <= 8; ++c) {
        residential[c - 1] = d.header.columnWidth(TableKind::Residential, c);
        organisation[c - 1] = d.header.columnWidth(TableKind::Organisation, c);
    }
    for (auto _ : state) {
        // Each run optimises the directory as loaded, not the file the run before wrote.
        d.fileStamp = FileStamp{};
        const OptimisationResult result = optimiseDirectory(copy, d, residential, organisation);
        if (!result.status) {
            state.SkipWithError("the optimisation failed");
        }
    }
    // The two packed blocks: the file less its header, stamps and sizes.
    constexpr std::size_t kLayoutBytes = 4 + 736 + 4 + 2 * 8 + 8;
    state.counters["packed_bytes"] =
        static_cast<double>(std::filesystem::file_size(copy) - kLayoutBytes);
}

// Every keystroke in a cell of the first record moves the whole tail of the store.
void replaceFirstValue(benchmark::State& state) {
    Table& table = loadedLarge().residential;
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        const ValueEdit edit = replaceColumnValue(table, 1, 2, longer ? "ab" : "a");
        benchmark::DoNotOptimize(edit.shift);
    }
}

BENCHMARK(saveLarge)->Name("Save/10k_changes_large")->Unit(kMs)->MinTime(2.0);
BENCHMARK(saveSmall)->Name("Save/10k_changes_small")->Unit(kMs)->MinTime(2.0);
BENCHMARK(saveLargeInPlace)->Name("Save/10k_changes_large_in_place")->Unit(kMs)->MinTime(2.0);
// A warm-up run each, so that the first use of fresh memory in the process falls on neither.
BENCHMARK(compressAnchor)
    ->Name("Optimise/zlib9_anchor")
    ->Unit(kMs)
    ->MinWarmUpTime(1.0)
    ->MinTime(3.0);
BENCHMARK(optimiseLarge)->Name("Optimise/directory")->Unit(kMs)->MinWarmUpTime(1.0)->MinTime(3.0);
BENCHMARK(replaceFirstValue)->Name("Edit/replace_first_value")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qd::bench
