#!/usr/bin/env bash
# compare_builds.sh REFERENCE OTHER: runs the same qdtool commands with two builds and fails
# unless their output and files are the same bytes. Each is a qdtool binary or a command line
# that runs one ("wine64 qdtool.exe"). The inputs are Cyrillic: arguments, file names, text.
set -euo pipefail
(($# == 2)) || { echo "usage: $0 REFERENCE OTHER" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
read -r -a reference <<<"$1"
read -r -a other <<<"$2"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# run [-p] NAME ARGS...: runs in the folders ref/ and new/ alike; stdout, stderr and the exit
# status of both builds must be the same bytes. With -p the output names a path that the
# program joined, where Windows puts '\' for '/'.
run() {
    local paths=false name side status
    [[ $1 == -p ]] && { paths=true; shift; }
    name=$1
    shift
    for side in ref new; do
        local tool=("${reference[@]}")
        [[ $side == new ]] && tool=("${other[@]}")
        status=0
        (cd "$side" && "${tool[@]}" "$@" <"$work/stdin" >"$work/$side.$name.out" \
            2>"$work/$side.$name.err") || status=$?
        echo "$status" >"$side.$name.status"
    done
    ! $paths || sed -i 's|\\|/|g' "new.$name.out"
    for part in out err status; do
        cmp -s "ref.$name.$part" "new.$name.$part" ||
            fail "$name: the $part differs: $(diff <(od -c "ref.$name.$part") \
                <(od -c "new.$name.$part") | head -n 8)"
    done
}
# exited NAME STATUS: the run NAME ended with STATUS (on both builds, as run has checked).
exited() {
    [[ $(cat "ref.$1.status") == "$2" ]] || fail "$1: exit $(cat "ref.$1.status"), not $2"
}
# same FILE...: the files in ref/ and new/ hold the same bytes.
same() {
    local file
    for file in "$@"; do
        cmp -s "ref/$file" "new/$file" || fail "$file differs between the builds"
    done
}

mkdir ref new
: >stdin
for side in ref new; do
    mkdir "$side/Города"
    printf '555001\tПетров Пётр\tМира\r\n555002\tЁлкина Анна\tЛесная\n' >"$side/Жители.tsv"
    printf '555003,"Сидоров, Иван",Садовая\r\n' >"$side/Жители.csv"
    printf '555004\tКонец\x1a\tПосле\n' >"$side/Конец.tsv"
done

run -p demo demo . --residential 3000 --organisations 500 --seed 11 --digits 6
same Демоград.qd
for side in ref new; do
    cp "$side/Демоград.qd" "$side/Города/Альфа.qd"
done
run -p demo2 demo Города --residential 1500 --organisations 300 --seed 12
for side in ref new; do
    mv "$side/Города/Демоград.qd" "$side/Города/Бета.qd"
done
word=$(cd ref && "${reference[@]}" dump Демоград.qd --table residential | sed -n 5p |
    cut -f3 | cut -d' ' -f1)
[[ -n $word ]] || fail "no word to search for"

run search search Демоград.qd --table residential "$word"
run search_words search Демоград.qd "$word" ул
run search_detailed search Демоград.qd --table organisation --field "street=$(
    cd ref && "${reference[@]}" dump Демоград.qd --table organisation | sed -n 3p | cut -f5 |
        cut -d' ' -f1)"
run search_folder search Города "$word"
run search_missing search Нет.qd "$word"
exited search_missing 1
grep -q "$word" ref.search_folder.out || fail "the folder search found nothing"

run import_tsv import Демоград.qd --table residential Жители.tsv
run import_csv import Демоград.qd --table residential Жители.csv
run import_refused import Демоград.qd --table residential Конец.tsv
exited import_refused 1
printf '555005\tИз потока\r\n' >stdin
run import_stdin import Демоград.qd --table residential -
printf '555006\tКонец\x1a\tПосле\n' >stdin
run import_stdin_refused import Демоград.qd --table residential -
exited import_stdin_refused 1
for name in import_tsv import_csv import_stdin; do
    exited "$name" 0
done
: >stdin
same Демоград.qd
run info info Демоград.qd
run export_tsv export Демоград.qd --table residential
run export_csv export Демоград.qd --table organisation --format csv
for side in ref new; do
    cp "$side/Демоград.qd" "$side/before.qd"
done
# Optimisation draws a new version stamp: its file is compared by what it holds.
run optimise optimise Демоград.qd
same Демоград.~qd
cmp -s ref/before.qd ref/Демоград.~qd || fail "the backup is not the file as it was"
run dump_optimised dump Демоград.qd --table residential
echo "the builds gave the same bytes in $(ls ref.*.out | wc -l) runs"
