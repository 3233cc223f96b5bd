#!/usr/bin/env bash
# The directory server's benchmark (bench.sh --server): QDTOOL TOWNS SERVER_BENCHMARK. Publishes
# the towns to a throwaway cluster, reports the time per million records and the cluster's disk
# per million, then runs the keystroke benchmark against it.
set -euo pipefail
qdtool=$(realpath "$1")
towns=$(realpath "$2")
benchmark=$(realpath "$3")
fail() {
    echo "bench_server: $*" >&2
    exit 1
}
work=$(mktemp -d)
pg_options="-c shared_buffers=1GB -c max_connections=80 -c work_mem=16MB"
source "$(dirname "$0")/../tests/qdtool/pg_cluster.sh"
pg_sql "$pg_admin" "CREATE DATABASE qd"
server="host=$pg_dir user=qd_admin dbname=qd"

records=0
for file in "$towns"/*.qd; do
    for count in $("$qdtool" info "$file" --json | grep -oE '"records": *[0-9]+' | grep -oE '[0-9]+'); do
        records=$((records + count))
    done
done
started=$(date +%s%N)
"$qdtool" publish "$towns" --server "$server" >/dev/null
nanoseconds=$(($(date +%s%N) - started))
bytes=$(pg_sql "$server" "SELECT pg_database_size('qd')")
memory=$(pg_sql "$server" "SELECT current_setting('shared_buffers')")
awk -v r="$records" -v ns="$nanoseconds" -v b="$bytes" -v m="$memory" 'BEGIN {
    printf "published %d records in %.1f s: %.1f s per million records\n", r, ns / 1e9, ns / 1e9 * 1e6 / r
    printf "database on disk: %.0f MB, %.0f MB per million records (shared_buffers %s)\n", b / 1048576, b / 1048576 * 1e6 / r, m
}'
QD_BENCH_SERVER="$server" QD_BENCH_TOWNS="$towns" "$benchmark"
