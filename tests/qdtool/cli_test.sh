#!/usr/bin/env bash
# End-to-end checks of every qdtool command on small generated directories.
source "$(dirname "$0")/helpers.sh"

demo=town/Демоград.qd

# demo: deterministic for a seed, loads cleanly
q demo town --residential 3000 --organisations 400 --seed 7 >/dev/null
q demo again --residential 3000 --organisations 400 --seed 7 >/dev/null
cmp -s "$demo" again/Демоград.qd || fail "demo differs for the same seed"
q check "$demo" || fail "demo does not load cleanly"

# info --json
q info "$demo" --json >info.json
python3 - info.json <<'PY' || fail "info --json"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["residential"]["records"] == 3000, d["residential"]
assert d["organisation"]["records"] == 400, d["organisation"]
assert d["numberLength"] == 7 and d["restoreMark"] == "Abonix_Uni"
assert d["changeBlock"] == "none" and d["storeReserve"] == 6 * 3000 + 100000
assert d["caption"].startswith("Демоград")
assert len(d["residential"]["fieldLayout"]) == 7 and len(d["organisation"]["columnWidths"]) == 8
assert d["pendingJournal"] is False
PY

# a journal cut short: info names it, loading discards it and the directory loads as before
printf 'cut short' >"$demo.journal"
q info "$demo" --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["pendingJournal"] is True and d["changeBlock"] == "none", d
' || fail "info with a pending journal"
[[ ! -e "$demo.journal" ]] || fail "a journal cut short stays after loading"
printf 'cut short' >"$demo.journal"
q check "$demo" 2>err || fail "check with a journal cut short: $(cat err)"
[[ $(cat err) == "qdtool: the journal beside the file held no complete save of it (the file was not touched yet): it was removed" ]] ||
    fail "check with a journal cut short: $(cat err)"

# dump: number, TAB, 7 values; --raw keeps the stored bytes
q dump "$demo" --table residential >dump.txt
[[ $(wc -l <dump.txt) -eq 3000 ]] || fail "dump line count"
awk -F'\t' 'NF != 8 { exit 1 }' dump.txt || fail "dump field count"
q dump "$demo" --table organisation --raw >raw.bin
head -1 raw.bin | od -An -tx1 | grep -q ' 01 ' || fail "raw dump lacks column marker 1"

# search, universal and detailed; the 1000 limit and the continuation row
surname=$(head -1 dump.txt | cut -f3 | cut -d' ' -f1)
q search "$demo" --table residential "$surname" >found.txt
[[ -s found.txt ]] || fail "universal search found nothing"
grep -vqF "$surname" found.txt && fail "universal search listed a record without $surname"
q search "$demo" --table residential >all.txt
[[ $(wc -l <all.txt) -eq 1001 && $(tail -1 all.txt) == ". . . . ." ]] ||
    fail "empty search should list 1000 records and the continuation row"
number=$(sed -n 5p dump.txt | cut -f2)
q search "$demo" --table residential --detailed "HnumbEd=$number" >one.txt
[[ $(wc -l <one.txt) -eq 1 ]] || fail "number search should list one record"
expect_in one.txt "$number"
q search "$demo" --table residential --detailed "HnumbEd=$number" HfioEd=zzz >one.txt
[[ $(wc -l <one.txt) -eq 1 ]] || fail "a complete number should empty the other edits"
q search "$demo" --table residential --detailed "HfioEd=$surname" HulEd=zzzz >none.txt
[[ ! -s none.txt ]] || fail "detailed terms should all have to match: $(head -1 none.txt)"

# field names and captions search as the edit names do, given with --field or after --detailed
street=$(sed -n 9p dump.txt | cut -f4 | cut -d' ' -f1)
q dump "$demo" --table organisation | sed -n 3p >organisation.txt
organisation=$(cut -f3 organisation.txt | cut -d' ' -f1)
house=$(cut -f6 organisation.txt)
department=$(cut -f4 organisation.txt | cut -d' ' -f1)
office=$(cut -f8 organisation.txt)
read -r building office_there < <(q dump "$demo" --table organisation |
    awk -F'\t' '$7 != "" && $8 != "" { print $7, $8; exit }')
while IFS='|' read -r table by_name by_edit; do
    q search "$demo" --table "$table" --detailed $by_edit >by_edit.txt
    [[ -s by_edit.txt ]] || fail "$by_edit found nothing"
    q search "$demo" --table "$table" --detailed $by_name >by_name.txt
    cmp -s by_name.txt by_edit.txt || fail "--detailed $by_name differs from $by_edit"
    fields=()
    for item in $by_name; do fields+=(--field "$item"); done
    q search "$demo" --table "$table" "${fields[@]}" >by_field.txt
    cmp -s by_field.txt by_edit.txt || fail "${fields[*]} differs from $by_edit"
done <<CASES
residential|subscriber=^$surname|HfioEd=^$surname
residential|Subscriber=$surname street=$street|HfioEd=$surname HulEd=$street
residential|ФИО=${surname:0:3}|HfioEd=${surname:0:3}
residential|улица=$street|HulEd=$street
residential|ул.=^$street|HulEd=^$street
residential|number=$number|HnumbEd=$number
organisation|organisation=$organisation|OorgEd=$organisation
organisation|Организация=^$organisation|OorgEd=^$organisation
organisation|house=$house подразделение=$department|OdomEd=$house OpodrEd=$department
organisation|office=$office|OofisEd=$office
organisation|офис=$office_there корп.=$building|OofisEd=$office_there OkorpEd=$building
CASES
# the default layout shows no edit for an organisation's building or office, which the window
# therefore never searches; named here, they are searched in their columns
q search "$demo" --table organisation --field "office=$office" >office.txt
[[ $(cut -f8 office.txt | sort -u) == "$office" ]] || fail "office=$office: $(cat office.txt)"
q search "$demo" "$demo" --table organisation --field "office=$office" >in_towns.txt
[[ $(wc -l <in_towns.txt) -eq $((2 * $(wc -l <office.txt))) ]] ||
    fail "office=$office in two towns: $(wc -l <in_towns.txt) lines"
expect_exit 2 "an unknown field" q search "$demo" --table residential --field colour=x
expect_in err "unknown field 'colour' of the residential table: use number, subscriber, street,"
expect_exit 2 "a field given twice" q search "$demo" --table residential --field ФИО=a HfioEd=b
expect_in err "the field HfioEd is given twice"

# one search walks the base as it is inflated and stops after the rows it lists; it lists what
# the search over the whole store (one line of --queries) does, changes included
cp "$demo" walked.qd
q export walked.qd --table residential | sed -n '2,30p' | sed 's/^\([0-9]*\)\t/\1\tНовый /' |
    q import walked.qd --table residential >/dev/null
while IFS='|' read -r table options query; do
    # shellcheck disable=SC2086
    q search walked.qd --table "$table" $options $query >walked.txt
    # shellcheck disable=SC2086
    printf '%s\n' "$query" | tr ' ' '\t' | q search walked.qd --table "$table" $options \
        --queries - | sed '$d' >stored.txt
    cmp -s walked.txt stored.txt || fail "search $options $query: $(diff walked.txt stored.txt | head -3)"
done <<CASES
residential||$surname
residential||новый
residential||
residential||щщщщщ
residential|--detailed|HfioEd=^$surname HulEd=$street
organisation||$organisation
organisation||
CASES

# --queries: one result per line, each followed by an empty line
printf '%s\n%s\n' "$surname" "$number" | q search "$demo" --table residential --queries - >multi.txt
[[ $(grep -c '^$' multi.txt) -eq 2 ]] || fail "--queries should end each result with an empty line"
printf 'HnumbEd=%s\tHulEd=x\n' "$number" |
    q search "$demo" --table residential --detailed --queries - >multi.txt
expect_in multi.txt "$number"

# create with field lists, import, dump, export
q create small.qd --caption "Тест" --digits 5 --residential-fields street,flat \
    --organisation-fields department >/dev/null
q info small.qd --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["residential"]["fields"] == ["number", "subscriber", "street", "flat"], d
assert d["organisation"]["fields"] == ["number", "organisation", "department"], d
assert d["numberLength"] == 5 and d["caption"] == "Тест" and d["restoreMark"] == ""
' || fail "create with field lists"
printf '12345\tПетров Пётр\tМира\t7\r\n\n23456\tСидорова, "Анна"\n' >in.tsv
q import small.qd --table residential in.tsv >/dev/null
q dump small.qd --table residential >small.txt
printf '1\t12345\tПетров Пётр\tМира\t7\n2\t23456\tСидорова, "Анна"\t\t\n' | cmp -s - small.txt ||
    fail "dump after import: $(cat small.txt)"
q check small.qd || fail "imported directory does not load cleanly"
q export small.qd --table residential >small.tsv
printf 'Номер\tФИО\tулица\tкв.\n12345\tПетров Пётр\tМира\t7\n23456\tСидорова, "Анна"\t\t\n' |
    cmp -s - small.tsv || fail "tsv export: $(cat small.tsv)"
q export small.qd --table residential --format csv | python3 -c '
import csv, sys
rows = list(csv.reader(sys.stdin))
assert rows[0] == ["Номер", "ФИО", "улица", "кв."], rows
assert rows[2] == ["23456", "Сидорова, \"Анна\"", "", ""], rows
' || fail "csv export"

# restore needs an optimised directory; optimise, change, restore
expect_exit 1 "restore before optimisation" q restore small.qd
q optimise small.qd >opt.txt
expect_in opt.txt "Optimised small.qd: 2 residential and 0 organisation records"
[[ -f small.~qd ]] || fail "optimise keeps no backup"
echo 34567 | q import small.qd --table residential >/dev/null
q restore small.qd >/dev/null
[[ $(q dump small.qd --table residential | wc -l) -eq 2 ]] || fail "restore kept the import"
q info small.qd --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["changeBlock"] == "none" and d["restoreMark"] == "Abonix_Uni", d
' || fail "state after restore"

# optimise with no changes to fold in leaves the file and its backup as they are; --force rewrites
sums() { md5sum small.qd small.~qd; }
while IFS='|' read -r options outcome; do
    before=$(sums)
    optimised=$(md5sum small.qd | cut -d' ' -f1)
    # shellcheck disable=SC2086
    q optimise small.qd $options >opt.txt
    case $outcome in
    kept)
        expect_in opt.txt "Nothing to optimise: small.qd holds no changes"
        [[ $(sums) == "$before" ]] || fail "optimise $options without changes touched a file"
        ;;
    rewritten)
        expect_in opt.txt "Optimised small.qd"
        [[ $(md5sum <small.~qd | cut -d' ' -f1) == "$optimised" ]] ||
            fail "optimise $options did not keep the previous file as the backup"
        ;;
    esac
    q check small.qd || fail "optimise $options left a file that does not load cleanly"
done <<'TABLE'
|kept
--force|rewritten
|kept
TABLE

# a file written anew keeps the permissions of the one it replaces, the backup too
mode_of() { stat -c %a "$1"; }
expect_mode() {  # expect_mode MODE WHAT FILE...
    local mode=$1 what=$2 file
    shift 2
    for file in "$@"; do
        [[ $(mode_of "$file") == "$mode" ]] || fail "$what left $file $(mode_of "$file"), not $mode"
    done
}
q create private.qd >/dev/null
$windows || # Windows keeps no permission bits
for mode in 600 640 644; do
    chmod "$mode" private.qd
    echo 111111 | q import private.qd --table residential >/dev/null
    expect_mode "$mode" import private.qd
    q optimise private.qd >/dev/null
    expect_mode "$mode" optimise private.qd private.~qd
    echo 222222 | q import private.qd --table residential >/dev/null
    q restore private.qd >/dev/null
    expect_mode "$mode" restore private.qd
    q create private.qd --force >/dev/null
    expect_mode "$mode" "create --force" private.qd
done

# Links that ln makes are plain files to a Windows program.
if ! $windows; then
    # a directory file that is a symbolic link is written through to its target; the link stays
    mkdir shared
    q create shared/real.qd >/dev/null
    ln -s shared/real.qd linked.qd
    echo 333333 | q import linked.qd --table residential >/dev/null
    q optimise linked.qd >/dev/null
    echo 444444 | q import linked.qd --table residential >/dev/null
    q restore linked.qd >/dev/null
    [[ -L linked.qd && $(readlink linked.qd) == shared/real.qd ]] || fail "the link was replaced"
    [[ -f shared/real.~qd && ! -e linked.~qd ]] || fail "the backup belongs beside the link's target"
    [[ $(q dump shared/real.qd --table residential) == $'1\t333333\t\t\t\t\t\t' ]] ||
        fail "the writes did not reach the link's target: $(q dump shared/real.qd --table residential)"
    q create linked.qd --force >/dev/null
    [[ -L linked.qd && -z $(q dump shared/real.qd --table residential) ]] ||
        fail "create --force did not write through the link"

    # a link planted where optimisation used to write its new file is not followed
    echo mine >victim
    ln -s "$work/victim" small.qd.tmp
    q optimise small.qd --force >/dev/null
    [[ $(cat victim) == mine ]] || fail "optimise wrote through a planted link"
    rm small.qd.tmp
fi

# errors: a message, exit 1 or 2 for a usage error, and no file written
expect_exit 1 "create in a missing folder" q create nowhere/x.qd
expect_in err "cannot lock \"nowhere/x.qd\" for writing: cannot open \"nowhere/x.qd.lock\": No such file or directory"
grep -qF .tmp err && fail "create names a temporary file: $(cat err)"
expect_exit 1 "missing file" q import missing.qd --table residential in.tsv
[[ ! -e missing.qd ]] || fail "import created missing.qd"
expect_exit 1 "optimise missing file" q optimise missing.qd
[[ -z $(ls missing* 2>/dev/null) ]] || fail "optimise of a missing file wrote $(ls missing*)"
expect_exit 2 "unknown edit name" q search "$demo" --table residential --detailed HfooEd=1
expect_in err "HfooEd"
expect_exit 2 "edit of the other table" q search "$demo" --table residential --detailed OorgEd=x
expect_exit 1 "create over an existing file" q create small.qd

# damaged header: check reports the load message; nothing is imported
cp small.qd damaged.qd
printf '\xff' | dd of=damaged.qd bs=1 seek=738 conv=notrunc status=none
sum_before=$(md5sum damaged.qd)
expect_exit 1 "check of a damaged header" q check damaged.qd
expect_in err "qdtool: the header of damaged.qd is damaged: the file cannot be used"
expect_exit 1 "import into a damaged file" q import damaged.qd --table residential in.tsv
[[ $(md5sum damaged.qd) == "$sum_before" ]] || fail "import changed a damaged file"

# a change block that cannot be used: check fails, import refuses and writes nothing
cp small.qd changed.qd
echo 45678 | q import changed.qd --table residential >/dev/null
printf '\x00\x00\x00\x00' | dd of=changed.qd bs=1 seek="$(stat -c %s small.qd)" conv=notrunc status=none
sum_before=$(md5sum changed.qd)
expect_exit 1 "check of a change block of another version" q check changed.qd
expect_in err "qdtool: the change block of changed.qd belongs to another version of the file"
expect_exit 1 "import into a file with an unusable change block" q import changed.qd --table residential in.tsv
expect_in err "qdtool: refused: the file does not load cleanly"
[[ $(md5sum changed.qd) == "$sum_before" ]] || fail "refused import changed the file"
[[ -z $(ls ./*.tmp 2>/dev/null) ]] || fail "temporary files left behind: $(ls ./*.tmp)"

echo "qdtool CLI: all checks passed"
