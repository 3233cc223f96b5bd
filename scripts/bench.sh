#!/usr/bin/env bash
# Builds the benchmark programs (release) and runs them on demo directories of 1 000 000 and
# 100 000 residential records, and a town of about 4 000 000 residential records, the most that
# 7-digit numbers allow, which the window benchmark walks. With --huge first, core_benchmark
# loads and searches that town too. With --towns, a folder of 10 towns of 1 000 000 residential
# and 100 000 organisation records (different seeds) is written once, and towns_benchmark opens
# and searches all of them; --towns-only runs that benchmark alone. With --server, those towns
# are published to a throwaway PostgreSQL cluster (timed, with the cluster's disk per million
# records) and server_benchmark types its queries there, alone. Further arguments go to
# core_benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."
huge=false
towns=false
towns_only=false
server=false
while [[ "${1:-}" == --huge || "${1:-}" == --towns || "${1:-}" == --towns-only ||
    "${1:-}" == --server ]]; do
    case "$1" in
        --huge) huge=true ;;
        --towns) towns=true ;;
        --towns-only) towns=true towns_only=true ;;
        --server) towns=true towns_only=true server=true ;;
    esac
    shift
done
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

export QD_BENCH_QDTOOL="$qdtool"
if $towns; then
    # Each town is written under a name of its own; the folder is complete once it is renamed.
    if [[ ! -d "$data/towns" ]]; then
        rm -rf "$data/towns.part"
        for seed in 1 2 3 4 5 6 7 8 9 10; do
            "$qdtool" demo "$data/towns.part/$seed" --residential 1000000 --organisations 100000 \
                --seed "$seed" >/dev/null
            mv "$data/towns.part/$seed"/*.qd "$data/towns.part/Демоград-$seed.qd"
            rmdir "$data/towns.part/$seed"
        done
        mv "$data/towns.part" "$data/towns"
    fi
    export QD_BENCH_TOWNS="$data/towns"
fi
if $server; then
    exec bash scripts/bench_server.sh "$qdtool" "$data/towns" build/bench/bench/server_benchmark
fi
if $towns_only; then
    exec build/bench/bench/towns_benchmark
fi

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
