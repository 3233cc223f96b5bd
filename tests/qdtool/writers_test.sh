#!/usr/bin/env bash
# Several writers on one directory file: imports started at once all land, a writer finding the
# lock held reports the directory busy, files this user may not write are refused and keep their
# owner and mode, and values longer than a record are refused. QD_IMPORT_ROUNDS and
# QD_IMPORT_LINES make the parallel rounds larger.
source "$(dirname "$0")/helpers.sh"

q create town.qd --digits 5 >/dev/null
records() { q dump town.qd --table residential | wc -l; }

# two imports at once, many rounds: each one's records are all in the file
rounds=${QD_IMPORT_ROUNDS:-8}
lines=${QD_IMPORT_LINES:-300}
for round in $(seq "$rounds"); do
    for writer in a b; do
        seq -f %04g "$lines" | sed "s/.*/1&\tИмпорт $writer$round-&/" >"$writer.tsv"
    done
    q import town.qd --table residential a.tsv >a.out 2>a.err &
    first=$!
    q import town.qd --table residential b.tsv >b.out 2>b.err &
    second=$!
    wait $first || fail "round $round: first import failed: $(cat a.err)"
    wait $second || fail "round $round: second import failed: $(cat b.err)"
    [[ $(records) -eq $((round * 2 * lines)) ]] || fail "round $round: $(records) records"
done
for writer in a b; do
    q dump town.qd --table residential | grep -c "Импорт $writer$rounds-" >count.txt || true
    [[ $(cat count.txt) -eq $lines ]] || fail "last round of $writer: $(cat count.txt) records"
done
q check town.qd >/dev/null || fail "the file does not check after the parallel imports"
[[ ! -e town.qd.journal ]] && ! compgen -G 'town.qd.*.tmp' >/dev/null ||
    fail "files left behind: $(ls)"

# a writer holds the lock (an import waiting for its input): every other writer is busy
mkfifo input.fifo
q import town.qd --table residential input.fifo >held.out 2>held.err &
holder=$!
lock_inode=$(stat -c %i town.qd.lock)
for _ in $(seq 200); do
    grep -q ":$lock_inode " /proc/locks && break
    sleep 0.05
done
grep -q ":$lock_inode " /proc/locks || fail "the holding import never took the lock"
before=$(md5sum town.qd)
for command in "import town.qd --table residential a.tsv" "optimise town.qd" "restore town.qd"; do
    # shellcheck disable=SC2086
    expect_exit 1 "$command while another writes" q $command
    expect_in err "\"town.qd\" is being written by another program; nothing was written"
done
[[ $(md5sum town.qd) == "$before" ]] || fail "a busy writer changed the file"
printf '99999\tПоследний\n' >input.fifo
wait $holder || fail "the holding import failed: $(cat held.err)"
[[ -e town.qd.lock ]] || fail "the lock file is gone"

# values longer than a record may hold are refused with the line and the limit
before=$(md5sum town.qd)
long_line() { head -c "$1" /dev/zero | tr '\0' x; }
{ echo "11111	короткий"; printf '22222\t%s\n' "$(long_line 64000)"; } >long.tsv
expect_exit 1 "a cell of 64000 characters" q import town.qd --table residential long.tsv
expect_in err "line 2: the record would be 64006 bytes long, more than the 64000 a record may hold"
{ printf '33333\t'; long_line 10000000; echo; } >huge.tsv
expect_exit 1 "a line of 10 MB" q import town.qd --table residential huge.tsv
expect_in err "line 1: the record would be 10000006 bytes long"
[[ $(md5sum town.qd) == "$before" ]] || fail "a refused import changed the file"

# files this user may not write: read-only, or another user's in this user's folder
refused_for() {  # refused_for USER FILE TEXT: import and optimise refused, owner and mode kept
    local user=$1 file=$2 text=$3 before stat_before run=()
    [[ $user == self ]] || run=(setpriv --reuid="$user" --regid="$user" --clear-groups)
    before=$(md5sum "$file")
    stat_before=$(stat -c '%u %a' "$file")
    expect_exit 1 "import into $file as $user" "${run[@]}" "$QDTOOL" import "$file" \
        --table residential a.tsv
    expect_in err "cannot write \"$file\": $text"
    expect_exit 1 "optimise of $file as $user" "${run[@]}" "$QDTOOL" optimise "$file"
    expect_in err "cannot write \"$file\": $text"
    [[ $(md5sum "$file") == "$before" ]] || fail "$file was written"
    [[ $(stat -c '%u %a' "$file") == "$stat_before" ]] || fail "$file: $(stat -c '%u %a' "$file")"
}
cp town.qd mine.qd
chmod 444 mine.qd
refused_for self mine.qd "the file is read-only"

# a folder where no new file can be made is named as what failed
user=self
as_user=()
if [[ $(id -u) -eq 0 ]]; then
    user=65534
    as_user=(setpriv --reuid="$user" --regid="$user" --clear-groups)
    chmod 755 "$work"
fi
mkdir fixed
cp town.qd fixed/town.qd
touch fixed/town.qd.lock
[[ $user == self ]] || chown -R "$user:$user" fixed
chmod 555 fixed
expect_exit 1 "import in a read-only folder" "${as_user[@]}" "$QDTOOL" import fixed/town.qd \
    --table residential a.tsv
expect_in err "cannot create a new file in the folder \"fixed\" for \"fixed/town.qd\": Permission denied"
chmod 755 fixed

if [[ $(id -u) -eq 0 ]]; then
    nobody=65534
    mkdir users
    cp town.qd users/root.qd  # root's file, 644, in a folder of the other user
    chown "$nobody:$nobody" users
    refused_for "$nobody" users/root.qd "the file belongs to another user"
    cp town.qd users/theirs.qd
    chown "$nobody:$nobody" users/theirs.qd
    chmod 444 users/theirs.qd
    refused_for "$nobody" users/theirs.qd "the file is read-only"
fi
echo "writers: $rounds rounds of two imports of $lines lines each landed"
