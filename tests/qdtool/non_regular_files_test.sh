#!/usr/bin/env bash
# Only regular files are directory files: a FIFO, a folder, a socket or a device in the place of a
# directory file, its lock file or a town of a folder is named and refused at once, never waited
# on; import input may be a FIFO, is read before any lock is taken, and is bounded line by line.
source "$(dirname "$0")/helpers.sh"

q create town.qd --digits 5 >/dev/null
printf '12345\tИванов\n' >one.tsv
q import town.qd --table residential one.tsv >/dev/null

# A hang shows as the exit code of timeout (124), not as a test that never ends.
refused_at_once() {  # refused_at_once FILE KIND: every command names FILE and KIND, exit 1
    local file=$1 kind=$2 command rest
    while read -r command rest; do
        # shellcheck disable=SC2086
        expect_exit 1 "$command of $kind" timeout 10 "${qdtool[@]}" $command "$file" $rest
        expect_in err "\"$file\": it is $kind, not a regular file"
    done <<'COMMANDS'
info
check
dump --table residential
search --table residential иванов
export --table residential
import --table residential one.tsv
optimise
restore
COMMANDS
    [[ ! -e "$file.lock" ]] || fail "a lock file was made beside $kind"
}
mkfifo fifo.qd
refused_at_once fifo.qd "a FIFO (named pipe)"
refused_at_once /dev/zero "a character device"
ln -s /dev/null device.qd
refused_at_once device.qd "a character device"
have_python=false
command -v python3 >/dev/null && have_python=true
make_socket() {
    python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$1"
}
if $have_python; then
    make_socket socket.qd
    refused_at_once socket.qd "a socket"
fi
mkdir folder.qd
for command in info check; do
    expect_exit 1 "$command of a folder" timeout 10 "${qdtool[@]}" $command folder.qd
    expect_in err "\"folder.qd\": it is a folder, not a regular file"
done

# a FIFO as the lock file: writers refuse, readers read
rm town.qd.lock && mkfifo town.qd.lock
before=$(md5sum town.qd)
expect_exit 1 "import with a FIFO as the lock" timeout 10 "${qdtool[@]}" import town.qd \
    --table residential one.tsv
expect_in err "\"town.qd.lock\": it is a FIFO (named pipe), not a regular file"
[[ $(md5sum town.qd) == "$before" ]] || fail "a writer without its lock changed the file"
timeout 10 "${qdtool[@]}" check town.qd || fail "a FIFO as the lock file kept a reader out"
rm town.qd.lock

# a folder search names the entries that are no files and lists the towns that are
mkdir towns
cp town.qd towns/Город.qd
mkfifo towns/fifo.qd
mkdir towns/folder.qd
ln -s /dev/zero towns/zero.qd
$have_python && make_socket towns/socket.qd
expect_exit 1 "a folder with entries that are no regular files" timeout 10 "${qdtool[@]}" search towns иванов
[[ $(cat out) == $'Город\tresidential\t1\t12345\tИванов'* ]] || fail "the town: $(cat out)"
expect_in err "fifo: cannot open \"towns/fifo.qd\": it is a FIFO (named pipe), not a regular file"
expect_in err "folder: cannot open \"towns/folder.qd\": it is a folder, not a regular file"
expect_in err "zero: cannot open \"towns/zero.qd\": it is a character device, not a regular file"
! $have_python || expect_in err "socket: cannot open \"towns/socket.qd\": it is a socket"

# import input: a folder or a socket is refused, an endless input is refused at its first line
expect_exit 1 "a folder as input" q import town.qd --table residential folder.qd
expect_in err "cannot read folder.qd: it is a folder, not a file"
if $have_python; then
    expect_exit 1 "a socket as input" q import town.qd --table residential socket.qd
    expect_in err "cannot read socket.qd: it is a socket, not a file"
fi
for input in /dev/zero -; do
    expect_exit 1 "an endless input ($input)" timeout 20 "${qdtool[@]}" import town.qd \
        --table residential "$input" </dev/zero
    expect_in err "line 1 is longer than 193024 bytes, more than a record may hold"
done
expect_exit 1 "a read error" q import town.qd --table residential - <folder.qd
expect_in err "cannot read standard input: Is a directory"

# a line of 100 MB is refused by its number within a bounded address space (not measurable
# under the address sanitizer, which reserves far more)
bounded() { (ulimit -v 1048576 && "${qdtool[@]}" --version); }
if { bounded; } >/dev/null 2>&1; then
    { printf '12345\tкороткий\n'; head -c 100000000 /dev/zero | tr '\0' x; echo; } >long.tsv
    expect_exit 1 "a line of 100 MB in 1 GB" bash -c \
        'ulimit -v 1048576 && exec "$0" import town.qd --table residential long.tsv' "${qdtool[@]}"
    expect_in err "line 2 is longer than 193024 bytes"
    expect_exit 1 "a queries line of 100 MB in 1 GB" bash -c \
        'ulimit -v 1048576 && exec "$0" search town.qd --table residential --queries long.tsv' \
        "${qdtool[@]}"
    expect_in err "queries line 2 is longer than"
fi
[[ $(md5sum town.qd) == "$before" ]] || fail "a refused input changed the file"
echo "files that are no regular files refused"
