#include "search/processor_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace qd {
namespace {

TEST(ProcessorCount, AtLeastOneAndNoMoreThanTheMachineHas) {
    const unsigned count = usableProcessorCount();
    EXPECT_GE(count, 1U);
    if (std::thread::hardware_concurrency() != 0) {
        EXPECT_LE(count, std::thread::hardware_concurrency());
    }
}

#if defined(__linux__)
// As `taskset -c` would leave it: the count follows the mask, not the machine. Threads inherit
// the mask of the thread that starts them, so this thread's mask stands for the process's.
TEST(ProcessorCount, FollowsTheAffinityMask) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> processors;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            processors.push_back(cpu);
        }
    }
    EXPECT_EQ(usableProcessorCount(), processors.size());
    for (std::size_t wanted = 1; wanted <= std::min<std::size_t>(2, processors.size()); ++wanted) {
        SCOPED_TRACE(wanted);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (std::size_t i = 0; i < wanted; ++i) {
            CPU_SET(processors[i], &fewer);
        }
        ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
        EXPECT_EQ(usableProcessorCount(), wanted);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
}
#endif

}  // namespace
}  // namespace qd
