#!/usr/bin/env bash
# An import of the 1 000 000 residential records of an export fits in an address space of three
# times the input: a bound on the peak memory that no other program on the machine can move.
# Skipped where the address space cannot be bounded (the address sanitizer reserves far more).
source "$(dirname "$0")/helpers.sh"

if ! (ulimit -v 1048576 && "$QDTOOL" --version) >/dev/null 2>&1; then
    echo "skipped: the address space of qdtool cannot be bounded here"
    exit 77
fi
q demo town --residential 1000000 --organisations 1 >/dev/null
q export town/*.qd --table residential >records.tsv
q create new.qd --digits 7 >/dev/null
limit_kb=$(($(stat -c %s records.tsv) * 3 / 1024))
bash -c 'ulimit -v "$1" && exec "$0" import new.qd --table residential records.tsv' \
    "$QDTOOL" "$limit_kb" >out 2>err || fail "the import did not fit in $limit_kb KiB: $(cat err)"
expect_in out "1000000 records added to the residential table"
q export new.qd --table residential | cmp -s - records.tsv || fail "the import changed records"
echo "an import within three times its input"
