// qdtool search over every town's file at once against ten single-file searches, divided by the
// processors: the command's own loading and searching in parallel, started as a user starts it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/timing.h"
#include "search/processor_count.h"
#include "towns/towns_data.h"

extern char** environ;

namespace qd::bench {
namespace fs = std::filesystem;
namespace {

// The ratio at which the summary figure counts as met: 1.0 would mean the folder search takes just
// the summed single searches divided by the processors.
constexpr double kLimit = 1.2;
constexpr const char* kQuery = "кузнецов";

std::string qdtoolPath() {
    const char* path = std::getenv("QD_BENCH_QDTOOL");
    if (path == nullptr || !fs::exists(path)) {
        throw std::runtime_error("QD_BENCH_QDTOOL must name the qdtool program");
    }
    return path;
}

// Runs qdtool with its output thrown away; the wall time in milliseconds.
double timedRun(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const Stopwatch stopwatch;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The order matters: when the spawn fails, waitpid is never reached with an unset child. A
    // signal or a non-zero exit throws, so a failed search never enters the figures as a fast one.
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("qdtool search failed");
    }
    return stopwatch.lap().wall;
}

}  // namespace

// Needs at least one file, because the folder is taken from the first, and at least one repetition
// for a best time to exist.
void benchTool(const std::vector<fs::path>& files, int repetitions, std::vector<Figure>& figures) {
    const std::string qdtool = qdtoolPath();
    const std::string folder = files.front().parent_path().string();
    std::vector<double> together;
    std::vector<double> oneByOne;
    timedRun({qdtool, "search", folder, kQuery});  // warm-up: the files in the page cache
    for (int r = 0; r < repetitions; ++r) {
        together.push_back(timedRun({qdtool, "search", folder, kQuery}));
        double sum = 0;
        for (const fs::path& file : files) {
            sum += timedRun({qdtool, "search", file.string(), kQuery});
        }
        oneByOne.push_back(sum);
    }
    const double cores = usableProcessorCount();
    std::printf("\nqdtool search %s «%s»: best of %d, %.1f ms; %zu single files %.1f ms\n",
                folder.c_str(), kQuery, repetitions, best(together), files.size(), best(oneByOne));
    figures.push_back({"qdtool search over every file", best(together), "ms", 0});
    figures.push_back({"qdtool search of each file alone, summed", best(oneByOne), "ms", 0});
    // With 4 processors, single searches summing to 800 ms and a folder search of 220 ms give 220
    // / (800 / 4) = 1.1, within the limit of 1.2.
    figures.push_back({"qdtool every file / (each alone summed / cores)",
                       best(together) / (best(oneByOne) / cores), "x", kLimit});
}

}  // namespace qd::bench
