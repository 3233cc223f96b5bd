// The all-towns benchmark: opening a folder of demo towns together, keystrokes searched over all
// of them, and qdtool search over every file, each against its anchor from the same run.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "towns/towns_data.h"

int main(int argc, char** argv) {
    if (std::getenv("QD_BENCH_TOWNS") == nullptr) {
        std::printf("towns_benchmark: no towns; bash scripts/bench.sh --towns writes them\n");
        return 0;
    }
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    try {
        std::vector<qd::bench::Figure> figures;
        qd::TownList towns;
        qd::bench::benchLoading(repetitions, figures, towns);
        qd::bench::benchKeystrokes(towns, repetitions, figures);
        towns.clear();
        qd::bench::benchTool(qd::bench::townFiles(), repetitions, figures);
        qd::bench::printFigures(figures);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "towns_benchmark: %s\n", e.what());
        return 1;
    }
    return 0;
}
