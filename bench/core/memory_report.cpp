/*
 * Performs one load of the large directory and prints how far the peak rose above the resident
 * size measured just before it.
 */
#include "memory_report.h"

#include <cstdio>
#include <string>

#include "bench_data.h"
#include "common/process_memory.h"
#include "store/loader.h"

namespace qd::bench {
void reportLoadMemory() {
    // Must come before the load: the peak otherwise still holds the highest point of the
    // benchmarks run earlier in this process.
    resetPeakMemory();
    const double baseline = statusBytes("VmRSS");
    LoadResult result = loadDirectory(largeDirectory());
    const double peak = statusBytes("VmHWM") - baseline;
    if (!result.usable()) {
        std::printf("load failed\n");
        return;
    }
    const Directory& d = *result.directory;
    const double stores =
        static_cast<double>(d.residential.store.capacity() + d.organisation.store.capacity());
    const double packed = static_cast<double>(std::filesystem::file_size(largeDirectory()));
    std::printf(
        "Load peak memory: %.1f MB beyond baseline; stores %.1f MB + packed %.1f MB; "
        "ratio %.2f (target <= 1.10)\n",
        peak / 1e6, stores / 1e6, packed / 1e6, peak / (stores + packed));
}

}  // namespace qd::bench
