/*
 * Reads this process's memory figures from procfs and restarts the kernel's peak counter.
 */
#include "common/process_memory.h"

#include <fstream>

namespace qd::bench {

double statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            // stod skips the leading blanks and stops at the unit, so "123 kB" gives 123 * 1024 =
            // 125952.
            return std::stod(line.substr(key.size() + 1)) * 1024.0;
        }
    }
    return 0;
}

void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace qd::bench
