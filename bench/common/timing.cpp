/*
 * Turns clock readings into milliseconds held as doubles, and reduces a list of repeated samples
 * to one figure.
 */
#include "common/timing.h"

#include <algorithm>
#include <ctime>

namespace qd::bench {

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double millisecondsSince(Clock::time_point from) {
    return millisecondsBetween(from, Clock::now());
}

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Works on its own copy, since nth_element reorders it. For 9, 1, 3, 2 the middle is index 2,
// which receives 3; the largest value left below it is 2, so the result is 2.5.
double median(std::vector<double> samples) {
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    if (samples.size() % 2 == 1) {
        return *middle;
    }
    return (*middle + *std::max_element(samples.begin(), middle)) / 2;
}

double worst(const std::vector<double>& samples) {
    return *std::max_element(samples.begin(), samples.end());
}

double best(const std::vector<double>& samples) {
    return *std::min_element(samples.begin(), samples.end());
}

}  // namespace qd::bench
