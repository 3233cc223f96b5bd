#!/usr/bin/env bash
# The directory server against the files: towns published to a throwaway PostgreSQL cluster and
# searched there list exactly what qdtool search lists over their folder, query by query; a
# republication is seen whole by a search running beside it; roles, a wrong database and a server
# that is down or stuck end the command with a message, in bounded time.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/helpers.sh"
q publish --help >/dev/null 2>&1 || { echo "SKIP: qdtool was built without the server"; exit 77; }
source "$here/pg_cluster.sh"

# An office's set-up as the README gives it: the publisher owns the database, operators only read.
pg_sql "$pg_admin" "CREATE ROLE qd_publisher LOGIN"
pg_sql "$pg_admin" "CREATE ROLE qd_operator LOGIN"
pg_sql "$pg_admin" "CREATE ROLE qd_stranger LOGIN"
pg_sql "$pg_admin" "CREATE DATABASE qd OWNER qd_publisher"
publisher="host=$pg_dir dbname=qd user=qd_publisher"
operator="host=$pg_dir dbname=qd user=qd_operator"

# Three towns of other digit counts and field sets; the third gets its records by import, so
# they lie in its change block.
mkdir towns
q demo d1 --residential 2500 --organisations 300 --seed 1 >/dev/null
q demo d2 --residential 1200 --organisations 200 --seed 2 --digits 5 >/dev/null
q demo d3 --residential 800 --organisations 150 --seed 3 --digits 6 >/dev/null
mv d1/*.qd towns/Демоград.qd
mv d2/*.qd towns/Малоград.qd
q create towns/Северск.qd --digits 6 --residential-fields street,house,flat \
    --organisation-fields street,office >/dev/null
q export d3/*.qd --table residential | tail -n +2 | cut -f1,2,3,4,6 >res.tsv
q export d3/*.qd --table organisation | tail -n +2 | cut -f1,2,4,7 >org.tsv
# Signs that end a word (and one that does not) right after letters, regular-expression and LIKE
# signs, Ё.
printf '%s\t%s\t%s\t%s\t%s\n' 100001 'Тест:Один;Два<Три>=Четыре?Пять@Шесть' 'Ав9б ул.' 1 2 \
    100002 'Знаки (1) [2] {3} *+|^\ $x 5%_6' 'Ё-лка Ёлка ёлка' 3а 4 >>res.tsv
q import towns/Северск.qd --table residential res.tsv >/dev/null
q import towns/Северск.qd --table organisation org.tsv >/dev/null

q publish towns --server "$publisher" >published.txt
[[ $(grep -c $'^published\t' published.txt) -eq 3 ]] || fail "publish: $(cat published.txt)"
q publish towns --server "$publisher" >again.txt
[[ $(grep -c $'^unchanged\t' again.txt) -eq 3 ]] || fail "an unchanged town was published again"
# A file from another folder is the same town as in its folder.
[[ $(q publish towns/Северск.qd --force --server "$publisher") == $'published\tСеверск' ]] ||
    fail "a file given with its folder is published under another name"
pg_sql "$publisher" "GRANT USAGE ON SCHEMA qd TO qd_operator"
pg_sql "$publisher" "GRANT SELECT ON ALL TABLES IN SCHEMA qd TO qd_operator"

# same WHAT FOLDER_ARGS... -- SERVER_ARGS...: both searches list the same, byte for byte.
same() {
    local what=$1 split
    shift
    for split in $(seq 1 $#); do [[ ${!split} == -- ]] && break; done
    q search "${@:1:split-1}" >folder.out || fail "$what: the folder search failed"
    q search "${@:split+1}" >server.out 2>server.err || fail "$what: $(cat server.err)"
    cmp -s folder.out server.out ||
        fail "$what: the server lists otherwise: $(diff folder.out server.out | head -n 8)"
}

# Universal queries, one per line: words in order and out of it, '?', '$' after the first place
# and leading, the Latin layout, Ё, capitals, numbers, regular-expression signs, an empty line
# (everything: the 1000 limit in the first town), words matching over the limit across towns,
# pieces that few records hold and words more often than any record holds them.
cat >universal.txt <<'QUERIES'
иванов
ива ленин
ленин ива
?ванов
ив?н?в
ул$
ов$ ул
ич$
$
$ул
bdfyjd
BDFYJD
Ivanov
іванов
фёдор
федор
ФЁДОР
ЛЕНИНА 1
12
7
82 ленин
пр-т
ул.
.
. .
( ) [ ] { } * + | ^ \ \d \y
a{2}
?

а
е о
тест$ один$ два$ три$ четыре$ пять$
ав$
ав?б
знаки$ (1)$
\ $x
ё-
Ёлка
ЁЛКА
ёлка$
ъ
щ
№
5%_6
%
_
5?_
ул ул
. . .
а а а а а а а а
QUERIES
same "universal" towns --queries universal.txt -- --server "$operator" --queries universal.txt
same "universal, one table" towns --table organisation --queries universal.txt -- \
    --server "$operator" --table organisation --queries universal.txt
# A server published by the program before: its census knows no counts, so searches neither skip
# nor narrow by them until each town is published again, and publishing upgrades it first.
pg_sql "$publisher" "ALTER TABLE qd.census DROP COLUMN records, DROP COLUMN most;
    ALTER TABLE qd.records DROP COLUMN rare; UPDATE qd.schema_version SET version = 1"
expect_exit 1 "a search of an older schema" q search --server "$operator" ов
expect_in err "publishing with it upgrades the server"
q publish towns --server "$publisher" >again.txt
[[ $(grep -c $'^unchanged\t' again.txt) -eq 3 ]] || fail "an upgrade published a town again"
same "universal, upgraded" towns --queries universal.txt -- \
    --server "$operator" --queries universal.txt
q publish towns/Малоград.qd --force --server "$publisher" >/dev/null
same "universal, one town republished" towns --queries universal.txt -- \
    --server "$operator" --queries universal.txt

# Only the towns named, in the chooser's order: a folder of the two.
mkdir two && cp towns/Малоград.qd towns/Северск.qd two/
same "two towns" two --raw ов -- --server "$operator" --town Северск --town Малоград --raw ов

# Detailed terms in both modes, '^', '?' and '$' in them, a complete number, a field the town
# lacks.
number=$(q dump towns/Малоград.qd --table residential | sed -n 5p | cut -f2)
cat >residential.txt <<QUERIES
HfioEd=иванов
HfioEd=^ива
HfioEd=ов\$
HfioEd=?ван
HfioEd=а?а	HulEd=ул
HulEd=ленин	HdomEd=1
HulEd=^?о
HdomEd=1	HkvEd=2
HnumbEd=82
HnumbEd=$number	HfioEd=никто
HraspEd=лен
HkorpEd=?
HfioEd=\$?у
HulEd=\$?1
HulEd=.?1
QUERIES
same "detailed residential" towns --table residential --detailed --queries residential.txt -- \
    --server "$operator" --table residential --detailed --queries residential.txt
same "field terms" towns --table residential --field subscriber=^ива --field street=лен -- \
    --server "$operator" --table residential --field subscriber=^ива --field street=лен
printf '%s\n' 'OorgEd=администрация' 'OpodrEd=отдел	OofisEd=1' 'OulEd=^кор' 'OorgEd=?а?' \
    'OofisEd=2$' >organisation.txt
same "detailed organisation" towns --table organisation --detailed --queries organisation.txt -- \
    --server "$operator" --table organisation --detailed --queries organisation.txt

# The status against the files: current, and changed once a file changes; removing a town.
q publish --status towns --server "$operator" >status.txt
[[ $(grep -c $'\tcurrent\t' status.txt) -eq 3 ]] || fail "status: $(cat status.txt)"
printf '1234567\tТестов Тест Тестович\n' | q import towns/Демоград.qd --table residential >/dev/null
printf '1234568\tТестович и сыновья\n' | q import towns/Демоград.qd --table organisation >/dev/null
q publish --status towns --server "$operator" >status.txt
expect_in status.txt $'Демоград\tchanged\t2500\t300'
q publish --server "$publisher" --remove Малоград
mkdir left && cp towns/Демоград.qd towns/Северск.qd left/
same "a town removed" left ова -- --server "$operator" ова

# A republication while another connection searches: every answer is the old town or the new,
# which differs in both tables.
q search towns/Демоград.qd towns/Северск.qd тестович >new.txt
cp towns/Демоград.qd new.qd
q demo old --residential 2500 --organisations 300 --seed 1 >/dev/null
q search old/Демоград.qd towns/Северск.qd тестович | sed 's/^Демоград \*old/Демоград/' >old.txt
cmp -s old.txt new.txt && fail "the old and the new town should differ"
sed -i 's/^Демоград \*towns/Демоград/;s/^Северск \*towns/Северск/' new.txt
(for i in $(seq 1 40); do q search --server "$operator" тестович >"answer.$i" || touch "failed.$i"; done) &
searcher=$!
for i in 1 2 3; do
    cp old/Демоград.qd towns/Демоград.qd && q publish towns --server "$publisher" >/dev/null
    cp new.qd towns/Демоград.qd && q publish towns --server "$publisher" >/dev/null
done
wait "$searcher"
ls failed.* >/dev/null 2>&1 && fail "a search beside the republication failed"
for answer in answer.*; do
    cmp -s "$answer" old.txt || cmp -s "$answer" new.txt ||
        fail "an answer is neither the old town nor the new: $(diff "$answer" new.txt | head -n 6)"
done

# Refusals: exit 1 with a message, never a hang.
expect_exit 1 "an operator publishing" q publish towns --server "$operator" --force
expect_in err "permission denied"
expect_exit 1 "a role without rights" q search --server "host=$pg_dir dbname=qd user=qd_stranger" ов
expect_in err "permission denied"
expect_exit 1 "a wrong database" q search --server "host=$pg_dir dbname=nosuch user=qd_operator" ов
expect_in err 'database "nosuch" does not exist'
expect_exit 1 "an unknown town" q search --server "$operator" --town Нигде ов
expect_exit 2 "--town without --server" q search towns --town Демоград ов

# A statement that waits on a lock ends at the statement timeout.
"$pg_bin/psql" -X -q -d "$publisher" -c "BEGIN; LOCK TABLE qd.records; SELECT pg_sleep(20)" \
    >/dev/null 2>&1 &
locker=$!
sleep 1
started=$SECONDS
expect_exit 1 "a search held by a lock" \
    q search --server "$operator options='-c statement_timeout=1000'" ов
expect_in err "statement timeout"
(( SECONDS - started < 10 )) || fail "the statement timeout did not end the search"
kill "$locker" 2>/dev/null || true
pg_sql "$pg_admin" "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE query LIKE '%pg_sleep%' AND pid <> pg_backend_pid()" >/dev/null

# A server that does not answer: the connection gives up at its timeout.
postmaster=$(head -n 1 "$pg_dir/data/postmaster.pid")
kill -STOP "$postmaster"
started=$SECONDS
expect_exit 1 "a stuck server" q search --server "$operator connect_timeout=2" ов
kill -CONT "$postmaster"
(( SECONDS - started < 10 )) || fail "the connect timeout did not end the search"

# A server that is down.
pg_server pg_ctl -D "$pg_dir/data" -m fast stop >/dev/null
expect_exit 1 "a stopped server" q search --server "$operator" ов
expect_in err "cannot connect to the server"
echo "ok"
