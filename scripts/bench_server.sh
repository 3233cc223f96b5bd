#!/usr/bin/env bash
# The directory server's benchmark (bench.sh --server): QDTOOL TOWNS SERVER_BENCHMARK. Publishes
# the towns to a throwaway cluster, reports the time per million records and the cluster's disk
# per million (what each part takes), then runs the keystroke benchmark against it and reports the
# shared buffers that its searches filled: the memory that keeps them off the disk.
set -euo pipefail
qdtool=$(realpath "$1")
towns=$(realpath "$2")
benchmark=$(realpath "$3")
fail() {
    echo "bench_server: $*" >&2
    exit 1
}
work=$(mktemp -d)
# Room in the shared buffers for what the searches read (some 170 MB per million records).
pg_options="-c shared_buffers=4GB -c max_connections=80 -c work_mem=16MB"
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
per_million() { # LABEL BYTES
    awk -v l="$1" -v b="$2" -v r="$records" \
        'BEGIN { printf "%s: %.0f MB, %.0f MB per million records\n", l, b / 1048576, b / 1048576 * 1e6 / r }'
}
awk -v r="$records" -v ns="$nanoseconds" 'BEGIN {
    printf "published %d records in %.1f s: %.1f s per million records\n", r, ns / 1e9, ns / 1e9 * 1e6 / r
}'
per_million "database on disk" "$bytes"
# Each part of the records' leaves: the rows, and each kind of index.
pg_sql "$server" "SELECT CASE WHEN i.indexrelid IS NULL THEN 'rows'
        WHEN pg_get_indexdef(i.indexrelid) LIKE '%gin_trgm_ops%' THEN 'trigram index'
        WHEN pg_get_indexdef(i.indexrelid) LIKE '%gin (rare)%' THEN 'rare-piece index'
        ELSE 'store-order index' END, sum(pg_relation_size(c.oid))
    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
    LEFT JOIN pg_index i ON i.indexrelid = c.oid
    WHERE n.nspname = 'qd' AND c.relkind IN ('r', 'i') AND c.relname ~ '^t[0-9]' GROUP BY 1 ORDER BY 1" |
    while IFS='|' read -r part size; do per_million "  $part" "$size"; done
# Restarted, so that the shared buffers hold only what the searches read.
pg_server pg_ctl -D "$pg_dir/data" -m fast stop >/dev/null
start_cluster
QD_BENCH_SERVER="$server" QD_BENCH_TOWNS="$towns" "$benchmark"
pg_sql "$server" "CREATE EXTENSION IF NOT EXISTS pg_buffercache"
filled=$(pg_sql "$server" "SELECT count(*) * current_setting('block_size')::bigint
    FROM pg_buffercache WHERE relfilenode IS NOT NULL")
per_million "shared buffers filled by the searches (of $memory)" "$filled"
