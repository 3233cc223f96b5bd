#!/usr/bin/env bash
# Builds the benchmark programs (release) and runs them on demo directories of 1 000 000 and
# 100 000 residential records, and a town of about 4 000 000 residential records, the most that
# 7-digit numbers allow, which the window benchmark walks. With --huge first, core_benchmark
# loads and searches that town too. Further arguments go to core_benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
huge=false
if [[ "${1:-}" == "--huge" ]]; then
    huge=true
    shift
fi
bash scripts/setup.sh

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQD_BUILD_TESTS=OFF \
      -DQD_BUILD_BENCHMARKS=ON
cmake --build build/bench

data=build/bench-data
qdtool=build/bench/src/qdtool/qdtool
if [[ ! -d "$data/large" ]]; then
    "$qdtool" demo "$data/large" --residential 1000000 --organisations 100000
fi
if [[ ! -d "$data/small" ]]; then
    "$qdtool" demo "$data/small" --residential 100000 --organisations 10000
fi

if [[ ! -d "$data/huge" ]]; then
    "$qdtool" demo "$data/huge" --residential 3900000 --organisations 100000
fi
huge_town="$(ls "$data"/huge/*.qd | head -n 1)"

export QD_BENCH_LARGE="$(ls "$data"/large/*.qd | head -n 1)"
export QD_BENCH_SMALL="$(ls "$data"/small/*.qd | head -n 1)"
if $huge; then
    QD_BENCH_HUGE="$huge_town" build/bench/bench/core_benchmark "$@"
else
    build/bench/bench/core_benchmark "$@"
fi
for program in build/bench/bench/*_benchmark; do
    [[ "$program" == */core_benchmark ]] || QD_BENCH_HUGE="$huge_town" "$program"
done
