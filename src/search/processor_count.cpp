#include "search/processor_count.h"

#include <algorithm>
#include <cstddef>
#include <thread>

#if defined(__linux__)
#include <sched.h>

#include <cerrno>
#elif defined(_WIN32)
#ifndef NOMINMAX  // the mingw run time defines it already
#define NOMINMAX
#endif
#include <windows.h>

#include <bit>
#endif

namespace qd {

namespace {

unsigned affinityCount() {
#if defined(__linux__)
    // The mask is as large as the kernel's, which may be larger than a cpu_set_t: grow it
    // until the kernel accepts it.
    for (int processors = CPU_SETSIZE; processors <= (1 << 16); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (set == nullptr) {
            return 0;
        }
        const std::size_t size = CPU_ALLOC_SIZE(processors);
        const int result = sched_getaffinity(0, size, set);
        const int error = errno;
        const int count = result == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (result == 0 || error != EINVAL) {
            return static_cast<unsigned>(count);
        }
    }
    return 0;
#elif defined(_WIN32)
    // The processors of this process's group.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        return 0;
    }
    return static_cast<unsigned>(std::popcount(process));
#else
    return 0;
#endif
}

}  // namespace

unsigned usableProcessorCount() {
    const unsigned count = affinityCount();
    return std::max(1U, count != 0 ? count : std::thread::hardware_concurrency());
}

}  // namespace qd
