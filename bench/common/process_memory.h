#pragma once

// What the kernel says of this process's memory (Linux): the benchmarks report peak memory
// against the size of what they loaded.

#include <string>

namespace qd::bench {

// A line of /proc/self/status such as "VmHWM:  123 kB", in bytes; 0 where there is none.
double statusBytes(const std::string& key);
// Starts the peak (VmHWM) anew from the present size.
void resetPeakMemory();

}  // namespace qd::bench
