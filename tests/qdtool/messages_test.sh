#!/usr/bin/env bash
# Usage errors: one plain line and exit 2, with nothing written; the version and help texts;
# create's handling of names, field lists and long texts; demo and create refuse to replace a file.
source "$(dirname "$0")/helpers.sh"
: "${QD_VERSION:?QD_VERSION must name the version of the build}"

q create town.qd >/dev/null

# usage_error TEXT ARGS...: exit 2 with TEXT as the one line of the message.
usage_error() {
    local text=$1
    shift
    expect_exit 2 "qdtool $*" q "$@"
    [[ $(wc -l <err) -eq 1 ]] || fail "qdtool $*: more than one line: $(cat err)"
    expect_in err "qdtool: $text"
}
usage_error "no command given: use one of info, check, dump,"
usage_error "unknown command 'frobnicate': use one of info," frobnicate town.qd
usage_error "unknown table 'people': use residential or organisation" dump town.qd --table people
usage_error "--table is required" dump town.qd
usage_error "FILE is required" check
usage_error "unknown format 'xml': use tsv or csv" export town.qd --table residential --format xml
usage_error "--digits must be a whole number from 4 to 7, not '9'" create new.qd --digits 9
usage_error "--digits must be a whole number from 4 to 7, not '5x'" demo new --digits 5x
usage_error "--residential must be a whole number from 0 to" demo new --residential -3
usage_error "at most 4000 records fit numbers of 4 digits" demo new --digits 4 --residential 4001
usage_error "unknown residential field 'colour': use number, subscriber," \
    create new.qd --residential-fields street,colour
usage_error "caption: '☺' (U+263A) has no Windows-1251 character" create new.qd --caption "a☺"
usage_error "give either QUERY or --queries, not both" \
    search town.qd --table residential x --queries -
[[ -z $(ls -d new* 2>/dev/null) ]] || fail "a usage error wrote $(ls -d new*)"

# other failures exit 1, a load failure in English
expect_exit 1 "missing file" q dump missing.qd --table residential
expect_in err "qdtool: no such directory file: missing.qd"
cp town.qd damaged.qd
printf '\xff' | dd of=damaged.qd bs=1 seek=738 conv=notrunc status=none
expect_exit 1 "damaged header" q info damaged.qd
[[ $(cat err) == "qdtool: the header of damaged.qd is damaged: the file cannot be used" ]] ||
    fail "damaged header: $(cat err)"

# --version prints the version of the build and exits 0; --help lists it
q --version >out || fail "--version exits $?"
[[ $(cat out) == "qdtool $QD_VERSION" ]] || fail "--version: $(cat out)"
q --help >help.txt
expect_in help.txt "--version"

# help shows plain value names
for command in dump search import export; do
    q "$command" --help >help.txt
    expect_in help.txt "--table residential|organisation"
    ! grep -qE 'ENUM|->|\{' help.txt || fail "$command --help shows the enum notation"
done
q export --help >help.txt
expect_in help.txt "--format tsv|csv"
q create --help >help.txt
expect_in help.txt "--digits 4..7"
q import --help >help.txt
expect_in help.txt "caption line"
expect_in help.txt "--format tsv|csv"
expect_in help.txt "--lenient"

# create: ".qd" added, blanks in field lists trimmed, long texts cut with a note
q create "Новый город" --residential-fields "street, flat" --organisation-fields " office ," \
    --caption "$(printf 'к%.0s' {1..60})" --description "$(printf 'о%.0s' {1..260})" >out 2>err
expect_in out "Created Новый город.qd"
expect_in err "qdtool: the caption has 60 characters; it is cut to the first 50"
expect_in err "qdtool: the description has 260 characters; it is cut to the first 250"
q info "Новый город.qd" --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["residential"]["fields"] == ["number", "subscriber", "street", "flat"], d
assert d["organisation"]["fields"] == ["number", "organisation", "office"], d
assert d["caption"] == "к" * 50 and d["description"] == "о" * 250, d
' || fail "create with blanks in field lists and long texts"
q create plain >/dev/null 2>err
[[ -f plain.qd && ! -s err ]] || fail "create plain: no plain.qd, or a note: $(cat err)"

# create and demo refuse to replace a file without --force, and leave it as it was
q demo town --residential 20 --organisations 5 >/dev/null
sum_before=$(md5sum town/Демоград.qd)
expect_exit 1 "demo over an existing file" q demo town --residential 30 --organisations 5
expect_in err "already exists (use --force to replace it)"
[[ $(md5sum town/Демоград.qd) == "$sum_before" ]] || fail "refused demo changed the file"
q demo town --residential 30 --organisations 5 --force >/dev/null
[[ $(q dump town/Демоград.qd --table residential | wc -l) -eq 30 ]] || fail "demo --force"
expect_exit 1 "create over an existing file without .qd" q create town
expect_in err "town.qd already exists"

# output that cannot be written fails with the system's reason (Windows has no full device)
$windows ||
for command in "--help" "--version" "info town.qd" "check --help" "dump town/Демоград.qd --table residential" \
    "search town/Демоград.qd --table residential ''"; do
    # shellcheck disable=SC2086
    expect_exit 1 "$command into a full device" eval q $command '>/dev/full'
    [[ $(cat err) == "qdtool: cannot write the output: No space left on device" ]] ||
        fail "$command into a full device: $(cat err)"
done

# an empty file is called empty; a file name that starts with '-' is shown how to be given
: >empty.qd
expect_exit 1 "an empty file" q check empty.qd
[[ $(cat err) == "qdtool: empty.qd is empty: it is no directory file" ]] || fail "$(cat err)"
cp town.qd ./-town.qd
expect_exit 2 "a name that starts with '-'" q check -town.qd
expect_in err "qdtool: a file name that starts with '-' is given after -- or as ./-town.qd"
q check -- -town.qd || fail "check -- -town.qd"

# counts in their number
printf '1\tОдин\n' >one.tsv
expect_exit 1 "one line that does not fit" q import town.qd --table residential one.tsv
expect_in err "1 line does not fit the residential table"

echo "qdtool messages: all checks passed"
