/*
 * Supplies the parts of the benchmark with their input and prints what they measured. The folder
 * named in the environment becomes a sorted list of paths, and loading keeps that order, so a
 * town's index matches its file's index. Nothing is kept between calls: paths, towns and figures
 * are owned by the callers. A missing folder or an unusable file is thrown as a runtime_error,
 * which the benchmark's main turns into exit code 1.
 */
#include "towns/towns_data.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "selection/directory_entries.h"
#include "selection/entry_list.h"
#include "selection/startup_selection.h"
#include "store/loader.h"

namespace qd::bench {
namespace fs = std::filesystem;

std::vector<fs::path> townFiles() {
    const char* folder = std::getenv("QD_BENCH_TOWNS");
    // The null test must come first, since a path cannot be built from a null pointer.
    if (folder == nullptr || !fs::is_directory(folder)) {
        throw std::runtime_error("QD_BENCH_TOWNS must name the folder of demo towns");
    }
    std::vector<std::string> names = listDirectoryFiles(folder);
    // Names are compared as chooser entries and not as raw file names, so both are converted for
    // each comparison.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return entryLess(FileNameToEntry(a), FileNameToEntry(b));
    });
    std::vector<fs::path> files;
    for (const std::string& name : names) {
        files.push_back(fs::path(folder) / name);
    }
    return files;
}

TownList loadOneByOne(const std::vector<fs::path>& files, const LoadOptions& options) {
    TownList towns;
    for (const fs::path& file : files) {
        LoadResult result = loadDirectory(file, options);
        // The first unusable file ends the whole load, so a returned list has one town for every
        // file.
        if (!result.usable()) {
            throw std::runtime_error("cannot load " + file.string());
        }
        towns.push_back(std::move(result.directory));
    }
    return towns;
}

std::size_t storeBytes(const TownList& towns) {
    std::size_t bytes = 0;
    for (const auto& town : towns) {
        // Counts capacity, not length, so reserved but unfilled bytes are included in the memory
        // held.
        bytes += town->residential.store.capacity() + town->organisation.store.capacity();
    }
    return bytes;
}

// printf counts field widths in bytes, which would misalign Cyrillic. "ленина" padded to 16 gets
// 10 blanks although it already has 12 bytes; text at or over the width is returned uncut.
std::string padded(const std::string& utf8, std::size_t width) {
    const auto characters =
        static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    return characters >= width ? utf8 : utf8 + std::string(width - characters, ' ');
}

void printFigures(const std::vector<Figure>& figures) {
    std::printf("\n%-66s %12s %12s %7s\n", "figure", "measured", "target", "ratio");
    for (const Figure& f : figures) {
        char measured[32];
        std::snprintf(measured, sizeof measured, "%.2f %s", f.value, f.unit);
        // Leaves before the ratio is computed, which would otherwise divide by zero.
        if (f.limit <= 0) {
            std::printf("%-66s %12s %12s %7s\n", f.name.c_str(), measured, "-", "-");
            continue;
        }
        char target[32];
        std::snprintf(target, sizeof target, "<= %.2f %s", f.limit, f.unit);
        // The ratio is measured over target: 20 against 16 prints 1.25 and MISS, while a value
        // equal to its limit still passes.
        std::printf("%-66s %12s %12s %7.2f%s\n", f.name.c_str(), measured, target,
                    f.value / f.limit, f.value > f.limit ? "  MISS" : "");
    }
}

}  // namespace qd::bench
