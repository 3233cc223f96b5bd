#pragma once

// Wall-clock times in milliseconds and what the window benchmark draws from repeated samples.

#include <chrono>
#include <vector>

namespace qd::bench {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to);
double millisecondsSince(Clock::time_point from);

// The processor time of the calling thread. On a machine shared with others it shows what a step
// costs without the time it waited for a processor.
double threadCpuMilliseconds();

// Wall-clock and processor time of one step.
struct Lap {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() : m_wall(Clock::now()), m_cpu(threadCpuMilliseconds()) {}
    Lap lap() const { return {millisecondsSince(m_wall), threadCpuMilliseconds() - m_cpu}; }

private:
    Clock::time_point m_wall;
    double m_cpu;
};

// Of a non-empty list of samples.
double median(std::vector<double> samples);
double worst(const std::vector<double>& samples);
double best(const std::vector<double>& samples);

}  // namespace qd::bench
