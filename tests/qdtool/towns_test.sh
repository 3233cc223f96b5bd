#!/usr/bin/env bash
# qdtool search over several directory files and over a folder: every town's results in the
# chooser's order, led by the town's name, against single-file searches of the same query.
source "$(dirname "$0")/helpers.sh"

mkdir towns
q demo d3 --residential 2000 --organisations 600 --seed 3 >/dev/null
q demo d4 --residential 2000 --organisations 600 --seed 4 >/dev/null
q demo d5 --residential 600 --organisations 100 --seed 5 >/dev/null
mv d3/*.qd towns/Бета.qd
mv d4/*.qd towns/zeta.qd
mv d5/*.qd towns/Альфа.qd
order=(Альфа Бета zeta)  # the chooser's order: Cyrillic before Latin

# What the towns must list: each table's single-file searches, town after town, name first.
expected() {  # expected QUERY
    local table town
    for table in residential organisation; do
        for town in "${order[@]}"; do
            q search "towns/$town.qd" --table "$table" "$1" | sed "s/^/$town\t$table\t/"
        done
    done
}

word=$(q dump towns/Бета.qd --table residential | sed -n 7p | cut -f3 | cut -d' ' -f1)
expected "$word" >expected.txt
[[ $(wc -l <expected.txt) -lt 1000 ]] || fail "the word should list fewer than 1000 records"
q search towns "$word" >folder.txt
cmp -s folder.txt expected.txt || fail "a folder's search differs: $(diff folder.txt expected.txt | head)"

# Files given one by one keep the order given; names of other folders are shown as the chooser
# shows them.
q search towns/zeta.qd towns/Альфа.qd "$word" --table residential >files.txt
{
    q search towns/zeta.qd --table residential "$word" | sed "s|^|zeta *towns\t|"
    q search towns/Альфа.qd --table residential "$word" | sed "s|^|Альфа *towns\t|"
} >expected.txt
cmp -s files.txt expected.txt || fail "files' search differs: $(diff files.txt expected.txt | head)"
(cd towns && q search Бета.qd "$word" >../one.txt)
grep -qv $'^residential\t\|^organisation\t' one.txt && fail "one file without --table: a line lacks its table"
[[ -s one.txt ]] || fail "one file without --table found nothing"

# The limit over all towns: 1000 rows per table, then the continuation line of that table.
q search towns >all.txt
grep -v '^\. \. ' all.txt >rows.txt
[[ $(grep -c $'\tresidential\t' rows.txt) -eq 1000 && $(grep -c $'\torganisation\t' rows.txt) -eq 1000 ]] ||
    fail "an empty query should list 1000 rows of each table"
[[ $(sed -n 1001p all.txt) == $'. . . . .\tresidential\t. . . . .' ]] ||
    fail "the continuation line of the residential table: $(sed -n 1001p all.txt)"
[[ $(tail -1 all.txt) == $'. . . . .\torganisation\t. . . . .' ]] ||
    fail "the continuation line of the organisation table"
[[ $(head -1 all.txt | cut -f1) == Альфа && $(sed -n 1000p all.txt | cut -f1) == Бета ]] ||
    fail "rows should follow the towns' order: $(sed -n 1000p all.txt | cut -f1)"

# A damaged town is reported once and skipped; the others are listed and the command fails.
printf 'not a directory' >towns/Вега.qd
expect_exit 1 "a damaged town" q search towns "$word"
[[ $(grep -c 'Вега' err) -ge 1 ]] || fail "the damaged town is not named: $(cat err)"
# in qdtool's English, as check words it, not in the window's Russian
expect_in err "qdtool: Вега: the header of towns${sep}Вега.qd is damaged: the file cannot be used"
grep -q '^Вега' out && fail "the damaged town listed records"
expected "$word" | cmp -s - out || fail "a damaged town changed the other towns' results"
rm towns/Вега.qd
chmod 000 towns/Бета.qd
if ! head -c1 towns/Бета.qd >/dev/null 2>&1; then
    expect_exit 1 "an unreadable town" q search towns "$word"
    expect_in err "qdtool: Бета: cannot open \"towns/Бета.qd\": Permission denied"
fi
chmod 644 towns/Бета.qd

# Detailed search over several files needs its table; the query's first word may not be a file.
expect_exit 2 "--detailed without --table" q search towns --detailed HfioEd=x
q search towns --table residential --detailed "HfioEd=$word" >detailed.txt
[[ -s detailed.txt ]] || fail "a detailed search over a folder found nothing"
grep -vq "$word" detailed.txt && fail "a detailed search listed a record without $word"
printf '%s\n%s\n' "$word" zzzz | q search towns --queries - >queries.txt
[[ $(grep -c '^$' queries.txt) -eq 2 ]] || fail "--queries should end each result with an empty line"
echo "towns: ok"
