#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and runs each until it has used SECONDS of processor time
# (default 600), at the lowest priority, starting from its corpus in fuzz/corpus/NAME. Afterwards
# the corpus is minimised again with what the run found, keeping the named seeds in
# fuzz/corpus/NAME/seeds. Crashing inputs are kept as build/fuzz/NAME-crash-*.
#   bash scripts/fuzz.sh [SECONDS [NAME...]]    NAME: load, change_text, change_block, journal, paste
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds=${1:-600}
shift || true
names=("$@")
((${#names[@]})) || names=(load change_text change_block journal paste)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DQD_FUZZ=ON >/dev/null
nice -n 10 cmake --build build/fuzz

# Processor time rather than wall-clock time, so that a busy machine still gets a full run.
run_for_cpu_seconds() {
    local log=$1
    shift
    nice -n 19 "$@" >"$log" 2>&1 &
    local pid=$!
    while kill -0 "$pid" 2>/dev/null; do
        local used
        used=$(ps -o times= -p "$pid" 2>/dev/null || echo 0)
        if ((${used:-0} >= seconds)); then
            kill -INT "$pid"
            break
        fi
        sleep 5
    done
    wait "$pid" || true
}

for name in "${names[@]}"; do
    harness=build/fuzz/fuzz/${name}_fuzzer
    corpus=fuzz/corpus/$name
    found=build/fuzz/found/$name
    log=build/fuzz/$name.log
    mkdir -p "$found"
    echo "== $name: $seconds s of processor time"
    run_for_cpu_seconds "$log" "$harness" -print_final_stats=1 \
        -artifact_prefix="build/fuzz/$name-" "$found" "$corpus"
    grep -E '^stat::(number_of_executed_units|new_units_added)|ERROR|SUMMARY' "$log" || true

    # The seeds go in first, so that only inputs that add to them are kept beside them.
    merged=$(mktemp -d)
    cp -r "$corpus/seeds" "$merged/seeds"
    nice -n 19 "$harness" -merge=1 "$merged" "$corpus" "$found" 2>&1 |
        grep -E '^MERGE-OUTER: [0-9]+ new files' || true
    find "$corpus" -maxdepth 1 -type f -delete
    find "$merged" -maxdepth 1 -type f -exec mv -t "$corpus" {} +
    rm -rf "$merged"
    echo "$name corpus: $(find "$corpus" -type f | wc -l) files, $(du -sh "$corpus" | cut -f1)"
done
