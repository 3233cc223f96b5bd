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

# The rest needs FIFOs, POSIX locks and other users.
! $windows || exit 0

# the whole input is read before the lock is taken: an import waiting for its input keeps no
# other writer out, and lands after the one that came later
mkfifo input.fifo
q import town.qd --table residential input.fifo >slow.out 2>slow.err &
slow=$!
printf '77777\tРаньше\n' >early.tsv
timeout 5 "${qdtool[@]}" import town.qd --table residential early.tsv >/dev/null ||
    fail "an import waiting for its input kept another one out"
printf '99999\tПоследний\n' >input.fifo
wait $slow || fail "the import of a slow input failed: $(cat slow.err)"
q dump town.qd --table residential | grep -q Последний || fail "the slow input did not land"

# another program holds the lock: every writer is busy after --wait, or waits for it
if command -v python3 >/dev/null; then
    hold_lock() {  # hold_lock LOCKFILE: a POSIX lock on it until killed; $holder is its process
        python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "a"); fcntl.lockf(f, fcntl.LOCK_EX); print("held", flush=True)
time.sleep(60)' "$1" >held.out &
        holder=$!
        for _ in $(seq 200); do
            [[ -s held.out ]] && return
            sleep 0.05
        done
        fail "the lock holder never took the lock"
    }
    hold_lock town.qd.lock
    before=$(md5sum town.qd)
    for command in "import town.qd --table residential a.tsv" "optimise town.qd" "restore town.qd"; do
        # shellcheck disable=SC2086
        expect_exit 1 "$command while another writes" q $command
        expect_in err "\"town.qd\" is being written by another program; nothing was written"
    done
    start=$(date +%s%N)
    expect_exit 1 "import with --wait 0" q import town.qd --table residential --wait 0 a.tsv
    (($(date +%s%N) - start < 1000000000)) || fail "--wait 0 waited"
    [[ $(md5sum town.qd) == "$before" ]] || fail "a busy writer changed the file"
    printf 'in progress' >town.qd.journal
    q check town.qd 2>err || fail "check during another's save: $(cat err)"
    expect_in err "qdtool: another program is saving the file: its journal was left to it"
    [[ -e town.qd.journal ]] || fail "check took the journal of a save in progress"
    rm town.qd.journal
    q import town.qd --table residential --wait 20 early.tsv >waited.out 2>&1 &
    waiting=$!
    sleep 2.5
    kill $holder
    wait $waiting || fail "an import with --wait 20 did not wait for the lock: $(cat waited.out)"
    [[ -e town.qd.lock ]] || fail "the lock file is gone"

    # the lock file removed while another holds it: the next writer makes a new one and writes
    hold_lock town.qd.lock
    rm town.qd.lock
    before=$(records)
    timeout 5 "${qdtool[@]}" import town.qd --table residential early.tsv >/dev/null ||
        fail "no import after the lock file was removed"
    [[ $(records) -eq $((before + 1)) ]] || fail "the import after the removal did not land"
    kill $holder
fi

# the lock file removed while an import holds it: both that import and the next one land
seq 10000 29999 | sed 's/.*/&\tБольшой-&/' >big.tsv
for round in 1 2 3; do
    before=$(records)
    q import town.qd --table residential big.tsv >big.out 2>big.err &
    big=$!
    lock_inode=$(stat -c %i town.qd.lock)
    for _ in $(seq 400); do
        grep -q ":$lock_inode " /proc/locks && break
        sleep 0.01
    done
    rm -f town.qd.lock
    q import town.qd --table residential early.tsv >/dev/null 2>early.err ||
        fail "round $round: the import after the removal failed: $(cat early.err)"
    wait $big || fail "round $round: the import holding the removed lock failed: $(cat big.err)"
    [[ $(records) -eq $((before + 20001)) ]] ||
        fail "round $round: $(($(records) - before)) records landed of 20001"
done

# values longer than a record may hold are refused with the line and the limit
before=$(md5sum town.qd)
long_line() { head -c "$1" /dev/zero | tr '\0' x; }
{ echo "11111	короткий"; printf '22222\t%s\n' "$(long_line 64000)"; } >long.tsv
expect_exit 1 "a cell of 64000 characters" q import town.qd --table residential long.tsv
expect_in err "line 2: the record would be 64006 bytes long, more than the 64000 a record may hold"
{ printf '33333\t'; long_line 10000000; echo; } >huge.tsv
expect_exit 1 "a line of 10 MB" q import town.qd --table residential huge.tsv
expect_in err "line 1 is longer than 193024 bytes, more than a record may hold; nothing was imported"
[[ $(md5sum town.qd) == "$before" ]] || fail "a refused import changed the file"

# files this user may not write: read-only, or another user's in this user's folder
refused_for() {  # refused_for USER FILE TEXT: import and optimise refused, owner and mode kept
    local user=$1 file=$2 text=$3 before stat_before run=()
    [[ $user == self ]] || run=(setpriv --reuid="$user" --regid="$user" --clear-groups)
    before=$(md5sum "$file")
    stat_before=$(stat -c '%u %a' "$file")
    expect_exit 1 "import into $file as $user" "${run[@]}" "${qdtool[@]}" import "$file" \
        --table residential a.tsv
    expect_in err "cannot write \"$file\": $text"
    expect_exit 1 "optimise of $file as $user" "${run[@]}" "${qdtool[@]}" optimise "$file"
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
expect_exit 1 "import in a read-only folder" "${as_user[@]}" "${qdtool[@]}" import fixed/town.qd \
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

    # a lock file made by another user belongs to the file's owner, open to those who may write
    mkdir shared
    cp town.qd shared/town.qd
    chown -R "$nobody:$nobody" shared
    expect_exit 1 "root's import into another's file" q import shared/town.qd \
        --table residential early.tsv
    [[ $(stat -c '%u %g %a' shared/town.qd.lock) == "$nobody $nobody 600" ]] ||
        fail "the lock file of a 644 file: $(stat -c '%u %g %a' shared/town.qd.lock)"
    setpriv --reuid="$nobody" --regid="$nobody" --clear-groups "${qdtool[@]}" import shared/town.qd \
        --table residential early.tsv >/dev/null || fail "the owner cannot import after root"
    expect_exit 1 "a reader taking the lock" setpriv --reuid=1 --regid=1 --clear-groups \
        "${qdtool[@]}" import shared/town.qd --table residential early.tsv
    expect_in err "cannot open \"shared/town.qd.lock\": Permission denied"

    # a group the user is not in cannot be kept: the new file says so, without the group's bits
    chgrp 0 shared/town.qd
    chmod 664 shared/town.qd
    setpriv --reuid="$nobody" --regid="$nobody" --clear-groups "${qdtool[@]}" import shared/town.qd \
        --table residential early.tsv >/dev/null 2>err || fail "import as the owner: $(cat err)"
    expect_in err "qdtool: warning: shared/town.qd now belongs to the group $(id -gn "$nobody"), not $(getent group 0 | cut -d: -f1): this user is not in that group"
    [[ $(stat -c '%g %a' shared/town.qd) == "$nobody 604" ]] ||
        fail "the file of another group: $(stat -c '%g %a' shared/town.qd)"
fi
echo "writers: $rounds rounds of two imports of $lines lines each landed"
