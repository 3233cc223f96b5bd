/*
 * Supplies the benchmarks with their input: directory paths from the environment, directories
 * loaded on first request, unscrambled base blocks for the inflate anchors, scratch copies and
 * evenly spread edits. Paths and loaded directories sit in function-local statics, so each setting
 * is read once and a loaded directory lives until the process ends. A path that does not exist or
 * a load that fails surfaces as an exception at the first request.
 */
#include "bench_data.h"

#include <benchmark/benchmark.h>

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "editing/record_editing.h"
#include "search/search_pattern.h"
#include "store/byte_order.h"
#include "store/cp1251.h"
#include "store/loader.h"
#include "store/page_buffer.h"
#include "store/scramble.h"

namespace qd::bench {
namespace fs = std::filesystem;

namespace {

fs::path fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !fs::exists(value)) {
        throw std::runtime_error(std::string(name) + " must name a demo directory file");
    }
    return value;
}

std::unique_ptr<Directory> loadedFrom(const fs::path& path) {
    LoadResult result = loadDirectory(path);
    if (!result.usable()) {
        throw std::runtime_error("cannot load " + path.string());
    }
    return std::move(result.directory);
}

}  // namespace

const fs::path& largeDirectory() {
    static const fs::path path = fromEnvironment("QD_BENCH_LARGE");
    return path;
}

const fs::path& smallDirectory() {
    static const fs::path path = fromEnvironment("QD_BENCH_SMALL");
    return path;
}

const fs::path& hugeDirectory() {
    static const fs::path path = [] {
        const char* value = std::getenv("QD_BENCH_HUGE");
        // Only an unset variable gives the empty path; one that names a missing file still throws,
        // through fromEnvironment.
        return value != nullptr ? fromEnvironment("QD_BENCH_HUGE") : fs::path();
    }();
    return path;
}

// One mutable instance is shared by its callers, so what an editing benchmark changes stays
// changed for those that run after it.
Directory& loadedLarge() {
    static const std::unique_ptr<Directory> directory = loadedFrom(largeDirectory());
    return *directory;
}

Directory& loadedHuge() {
    static const std::unique_ptr<Directory> directory = loadedFrom(hugeDirectory());
    return *directory;
}

std::vector<PackedBlock> readBaseBlocks(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    const std::uint32_t x = readLe32(file.data());
    const std::uint32_t y = readLe32(file.data() + x - 8);
    std::size_t at = x - y + 4;
    std::vector<PackedBlock> blocks;
    for (TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        // Two little-endian 32-bit sizes, plain then packed, precede each block: with at = 1000
        // and packed = 300 the block is bytes 1008 to 1307 and the next pair starts at 1308.
        const std::size_t plain = readLe32(file.data() + at);
        const std::size_t packed = readLe32(file.data() + at + 4);
        PackedBlock block{{file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           file.begin() + static_cast<std::ptrdiff_t>(at + 8 + packed)},
                          plain};
        scrambleBaseBlock(block.packed, table);
        blocks.push_back(std::move(block));
        at += 8 + packed;
    }
    return blocks;
}

void inflateIntoHugePages(const std::vector<PackedBlock>& blocks) {
    // Kept for the whole process, so its allocation falls on the first call alone. A decompressor
    // must not serve two threads at once.
    static libdeflate_decompressor* const decompressor = libdeflate_alloc_decompressor();
    for (const PackedBlock& block : blocks) {
        PageBuffer plain(block.plainSize);
        libdeflate_zlib_decompress(decompressor, block.packed.data(), block.packed.size(),
                                   plain.data(), plain.size(), nullptr);
        benchmark::DoNotOptimize(plain.data());
    }
}

std::uint8_t rarestByte(std::span<const std::uint8_t> bytes) {
    std::array<std::size_t, 256> counts{};
    for (const std::uint8_t b : bytes) {
        ++counts[b];
    }
    // A value that does not occur counts 0 and wins, and a tie goes to the lowest value.
    return static_cast<std::uint8_t>(std::min_element(counts.begin(), counts.end()) -
                                     counts.begin());
}

std::size_t countWithMemchr(std::span<const std::uint8_t> bytes, std::uint8_t byte) {
    std::size_t found = 0;
    const auto* at = bytes.data();
    const auto* end = at + bytes.size();
    while ((at = static_cast<const std::uint8_t*>(
                std::memchr(at, byte, static_cast<std::size_t>(end - at)))) != nullptr) {
        ++found;
        // Steps past the hit, or memchr would find it again. After a hit on the last byte the
        // remaining length is 0 and memchr returns null.
        ++at;
    }
    return found;
}

fs::path scratchCopy(const fs::path& source, std::string_view name) {
    const fs::path folder = fs::temp_directory_path() / "qd-bench";
    fs::create_directories(folder);
    const fs::path target = folder / std::string(name);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target;
}

void editSpread(Directory& directory, std::size_t count, std::size_t span) {
    Table& table = directory.residential;
    const std::size_t records = span != 0 ? span : table.store.countRecords();
    // Rounded down, so the edits fit within the span when it holds at least count records: 10000
    // edits over 100000 records give step 10 and touch records 0, 10, up to 99990. count must be
    // above 0, as it divides.
    const std::size_t step = std::max<std::size_t>(1, records / count);
    std::size_t index = 0;
    std::size_t edited = 0;
    for (std::size_t p = 1; p <= table.store.length() && edited < count;) {
        const auto record = table.store.recordAt(p);
        if (!record) {
            break;
        }
        std::size_t next = p + record->length;
        if (index++ % step == 0) {
            const ValueEdit edit = replaceColumnValue(table, p, 2, "x");
            // The edit moved the records behind it, so the next position moves too: with p = 1,
            // length 40 and shift -9 it is 32, not 41.
            next = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(next) + edit.shift);
            ++edited;
        }
        p = next;
    }
}

std::string universalPattern(std::string_view utf8) {
    return buildUniversalPattern(utf8ToCp1251(utf8));
}

}  // namespace qd::bench
