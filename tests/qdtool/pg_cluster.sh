# Sourced after helpers.sh: a throwaway PostgreSQL cluster for the test, reached only through a
# Unix socket in a temporary folder (no TCP), stopped and removed when the test ends. The server
# refuses to run as root, so under root it runs as nobody. Sets $pg_admin, the connection string
# of the cluster's superuser, and pg_sql for running SQL as that role. Needs fail and $work, and
# takes further server settings from $pg_options.

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [[ -z $pg_bin || ! -x $pg_bin/initdb || ! -x $pg_bin/pg_ctl ]]; then
    echo "SKIP: PostgreSQL's server programs (initdb, pg_ctl) are missing: bash scripts/setup.sh installs them"
    exit 77
fi

pg_dir=$(mktemp -d /tmp/qd-pg.XXXXXX)
as_server=()
if [[ $(id -u) -eq 0 ]]; then
    chown nobody "$pg_dir"
    as_server=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi

# pg_server PROGRAM ARGS...: one of the server's programs, as the cluster's user.
pg_server() {
    (cd "$pg_dir" && "${as_server[@]}" "$pg_bin/$1" "${@:2}")
}

stop_cluster() {
    pg_server pg_ctl -D "$pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pg_dir"
}
trap 'stop_cluster; rm -rf "$work"' EXIT

start_cluster() {
    pg_server pg_ctl -D "$pg_dir/data" -l "$pg_dir/log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories=$pg_dir -c fsync=off ${pg_options:-}" \
        start \
        >/dev/null || fail "the test cluster did not start: $(tail -n 5 "$pg_dir/log")"
}

pg_server initdb -D "$pg_dir/data" -U qd_admin --auth=trust -E UTF8 --locale=C.UTF-8 \
    >"$pg_dir/initdb.log" 2>&1 || fail "initdb failed: $(tail -n 5 "$pg_dir/initdb.log")"
start_cluster
pg_admin="host=$pg_dir user=qd_admin dbname=postgres"

# pg_sql CONNINFO SQL: runs SQL, printing the rows unaligned.
pg_sql() {
    "$pg_bin/psql" -X -q -v ON_ERROR_STOP=1 -At -d "$1" -c "$2"
}
