// Runs the core benchmarks and prints each figure as a ratio to its anchor from the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "memory_report.h"

namespace {

// One printed row. Both names must equal the registered benchmark names, as they are the keys
// looked up in the collected times.
struct Ratio {
    const char* measured;
    const char* anchor;
    const char* meaning;
    double limit;  // 0: reported only
    bool atLeast;  // the ratio anchor/measured must reach the limit
};

const std::vector<Ratio> kRatios = {
    {"Load/directory", "Load/inflate_anchor", "load / zlib inflate", 0.35, false},
    {"Load/directory", "Load/libdeflate_anchor", "load / libdeflate huge pages", 1.5, false},
    {"Load/directory_10k_changes", "Load/libdeflate_anchor", "load 10k changes / libdeflate", 0,
     false},
    {"Load/huge_scaled", "Load/directory", "load 4M town / 1M, per record", 0, false},
    {"Load/huge_scaled", "Load/libdeflate_anchor_huge_scaled", "load 4M town / libdeflate 4M", 1.5,
     false},
    {"Search/absent_rare", "Search/memchr_anchor", "absent \"ъъйщ\" / memchr", 2.0, false},
    {"Search/absent_common", "Search/memchr_anchor", "absent \"овов\" / memchr", 2.0, false},
    {"Search/absent_street", "Search/memchr_anchor", "absent \"ул.у\" / memchr", 2.0, false},
    {"Search/absent_rare", "Search/grep_anchor", "absent \"ъъйщ\" / grep -c -F", 0.5, false},
    {"Search/absent_common", "Search/grep_anchor", "absent \"овов\" / grep -c -F", 0.5, false},
    {"Search/absent_street", "Search/grep_anchor", "absent \"ул.у\" / grep -c -F", 0.5, false},
    {"Search/absent_common_huge_scaled", "Search/absent_common",
     "\"овов\" 4M town / 1M, per record", 0, false},
    {"Search/absent_common_huge_scaled", "Search/memchr_anchor_huge_scaled",
     "\"овов\" 4M town / memchr 4M", 2.0, false},
    {"Search/word_100", "Search/grep_anchor", "word with ~100 matches / grep", 0, false},
    {"Search/two_words", "Search/grep_anchor", "two words / grep", 0, false},
    {"Search/narrowed_cached", "Search/narrowed_full_walk", "full walk / cached (speed-up)", 20,
     true},
    {"Save/10k_changes_large", "Save/10k_changes_small", "save large / save 10x smaller", 1.2,
     false},
    {"Save/10k_changes_large", "Save/10k_changes_large_in_place", "save with journal / in place",
     2.0, false},
    {"Optimise/directory", "Optimise/zlib9_anchor", "optimise / zlib level 9", 0.5, false},
};

// Collects the real time per iteration of each benchmark, in seconds; with repetitions, the
// median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores the times first, then passes the runs on so that the usual console table still
    // appears.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Single repetitions are stored as well, each over the one before. The library reports
            // the aggregates after them, so the median is what remains.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            // function_name leaves out suffixes such as the minimum time, so the key is the plain
            // registered name. Dividing by the unit's multiplier makes benchmarks in different
            // units comparable: 250 ms becomes 0.25 s.
            m_seconds[run.run_name.function_name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        std::printf("\n%-34s %10s %8s\n", "figure", "ratio", "target");
        for (const Ratio& r : kRatios) {
            const auto measured = m_seconds.find(r.measured);
            const auto anchor = m_seconds.find(r.anchor);
            // A benchmark that was filtered out, or the huge town's when it is not configured, has
            // no time, so its row is left out.
            if (measured == m_seconds.end() || anchor == m_seconds.end()) {
                continue;
            }
            // Turned over for a speed-up, so that larger is better: a full walk of 40 ms against 1
            // ms cached gives 40, to be read against ">= 20.0". Otherwise 30 ms over an anchor of
            // 20 ms gives 1.50.
            const double ratio =
                r.atLeast ? anchor->second / measured->second : measured->second / anchor->second;
            std::string target = "-";
            if (r.limit > 0) {
                // to_string writes six decimals and four characters are kept: 0.35 stays "0.35",
                // 20 becomes "20.0". The target is only printed; a missed one does not change the
                // exit code.
                target = (r.atLeast ? ">= " : "<= ") + std::to_string(r.limit).substr(0, 4);
            }
            std::printf("%-34s %10.2f %8s\n", r.meaning, ratio, target.c_str());
        }
    }

private:
    std::map<std::string, double> m_seconds;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The ratios need the times this call collects, so printRatios has to follow it. The memory
    // report comes last and does a load of its own, outside the timed runs.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    qd::bench::reportLoadMemory();
    benchmark::Shutdown();
    return 0;
}
