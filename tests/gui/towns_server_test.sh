#!/usr/bin/env bash
# Runs the all-towns window's server test (the program given) against a throwaway PostgreSQL
# cluster set up as the README sets up an office: a publisher owning the database, an operator
# that only reads, and a role without rights. Needs $QDTOOL for the shared helpers.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../qdtool/helpers.sh"
source "$here/../qdtool/pg_cluster.sh"

pg_sql "$pg_admin" "CREATE ROLE qd_publisher LOGIN"
pg_sql "$pg_admin" "CREATE ROLE qd_operator LOGIN"
pg_sql "$pg_admin" "CREATE ROLE qd_stranger LOGIN"
pg_sql "$pg_admin" "CREATE DATABASE qd OWNER qd_publisher"
# A query the test holds up must end by being cancelled, not by the statement timeout.
pg_sql "$pg_admin" "ALTER ROLE qd_operator SET statement_timeout = '60s'"

# The test stops the server mid-session, and once starts it again.
{
    declare -p as_server pg_bin pg_dir
    echo 'cd "$pg_dir" && "${as_server[@]}" "$pg_bin/pg_ctl" -D "$pg_dir/data" -m immediate stop'
} >"$work/stop-server"
{
    declare -p as_server pg_bin pg_dir
    declare -f fail pg_server start_cluster
    echo start_cluster
} >"$work/start-server"

QD_TEST_ADMIN="host=$pg_dir dbname=qd user=qd_admin" \
    QD_TEST_PUBLISHER="host=$pg_dir dbname=qd user=qd_publisher" \
    QD_TEST_OPERATOR="host=$pg_dir dbname=qd user=qd_operator" \
    QD_TEST_SOCKET=$pg_dir \
    QD_TEST_STOP_SERVER="bash $work/stop-server" \
    QD_TEST_START_SERVER="bash $work/start-server" \
    "$1"
