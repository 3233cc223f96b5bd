#!/usr/bin/env bash
# import: what it refuses (writing nothing), what it warns about, the caption line of export, the
# summary, and the end of the record numbers.
source "$(dirname "$0")/helpers.sh"

q create small.qd --digits 5 --residential-fields street,flat >/dev/null
residents() { q dump small.qd --table residential; }

# the summary counts plainly; a byte-order mark is not part of the first number
printf '\xef\xbb\xbf12345\tПетров Пётр\tМира\t7\n' >one.tsv
q import small.qd --table residential one.tsv >out
[[ $(cat out) == "1 record added to the residential table" ]] || fail "summary of one: $(cat out)"
printf '23456\tА\r\n34567\tБ\r45678\tВ\n\n' | q import small.qd --table residential >out
[[ $(cat out) == "3 records added to the residential table" ]] || fail "summary of 3: $(cat out)"
residents | cut -f2 | tr '\n' ' ' >numbers.txt
[[ $(cat numbers.txt) == "12345 23456 34567 45678 " ]] || fail "numbers: $(cat numbers.txt)"

# refused input names its line and the character, and writes nothing
refused() {  # refused TEXT INPUT...: the input (printf format) is refused with TEXT
    local text=$1 input=$2 before
    before=$(md5sum small.qd)
    printf "$input" >bad.tsv
    expect_exit 1 "import of $input" q import small.qd --table residential bad.tsv
    expect_in err "$text"
    [[ $(md5sum small.qd) == "$before" ]] || fail "refused import of $input changed the file"
}
refused "line 2: byte \\xFF is not UTF-8" '56789\tok\n67890\t\xff\xfe\n'
refused "line 3: '☺' (U+263A) has no Windows-1251 character" '1\r\n2\r\n3\t☺\n'
refused "line 4: '😀' (U+1F600) has no Windows-1251 character" '1\r2\r\r😀\n'
refused "line 1: bytes \\xE0\\x80\\xAF are not UTF-8" '\xe0\x80\xaf\n'
refused "line 1: bytes \\xED\\xA0\\x80 are not UTF-8" '12345\t\xed\xa0\x80\n'
refused "line 2: bytes \\xE2\\x98 are not UTF-8" '\n\xe2\x98\n'
mkdir folder.tsv
expect_exit 1 "a folder as input" q import small.qd --table residential folder.tsv
expect_in err "folder.tsv is a folder, not a file"
expect_exit 1 "a missing input file" q import small.qd --table residential missing.tsv
expect_in err "cannot read missing.tsv: No such file or directory"
if [[ $(id -u) -ne 0 ]]; then
    echo 12345 >locked.tsv
    chmod 000 locked.tsv
    expect_exit 1 "an unreadable input file" q import small.qd --table residential locked.tsv
    expect_in err "cannot read locked.tsv: Permission denied"
fi

# numbers of the wrong form and dropped cells are warned about by line; the records are added
printf '1234\tКороткий\n56789\tВерный\n5678x\tБуква\t\t\t\n67890\tЛишний\t\t\tлишнее\tещё\n' >warn.tsv
before=$(md5sum small.qd)
expect_exit 1 "--strict with warnings" q import small.qd --table residential --strict warn.tsv
[[ $(md5sum small.qd) == "$before" ]] || fail "--strict import with warnings changed the file"
expect_in err "3 warnings with --strict: nothing was imported"
q import small.qd --table residential warn.tsv >out 2>err
expect_in out "4 records added"
cat >expected <<'TEXT'
qdtool: line 1: the number '1234' is not 5 digits
qdtool: line 3: the number '5678x' is not 5 digits
qdtool: line 4: the table has 4 columns: cells 5 to 6 are dropped
TEXT
diff expected err || fail "warnings"
residents | tail -1 | cut -f2- >last.txt
printf '67890\tЛишний\t\t\n' | cmp -s - last.txt || fail "dropped cells: $(cat last.txt)"
q import small.qd --table residential --strict one.tsv >/dev/null || fail "--strict of clean input"

# export | import adds exactly the exported records
count=$(residents | wc -l)
q export small.qd --table residential >exported.tsv
q import small.qd --table residential exported.tsv >out 2>/dev/null
expect_in out "$count records added"
residents | cut -f2- >all.txt
head -n "$count" all.txt | cmp -s - <(tail -n "$count" all.txt) || fail "round trip changed records"

# no record number left: a table whose last record is 9999999 refuses, naming it
python3 - small.qd <<'PY'
import struct, sys, zlib
# A change block that adds record 9999999 to the residential table, masked as saving masks it.
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
x = struct.unpack_from("<I", data, 0)[0]
stamp = data[x - 4:x]
text = b"0000001\x1f9999999\x0199999\x02\xc2\x03\x04\x1f\x1e0000001\x1f"
packed = bytearray(zlib.compress(text, 9))
for position in range(20, len(packed), 7):
    packed[position - 1] ^= 0xA5
open(path, "wb").write(bytes(data[:x]) + stamp + struct.pack("<I", len(text)) + bytes(packed))
PY
q check small.qd || fail "the directory with record 9999999 does not load"
before=$(md5sum small.qd)
expect_exit 1 "import after record 9999999" q import small.qd --table residential one.tsv
expect_in err "line 1: no record number is left in the residential table (the last one is 9999999)"
[[ $(md5sum small.qd) == "$before" ]] || fail "refused import after 9999999 changed the file"
[[ -z $(ls ./*.tmp 2>/dev/null) ]] || fail "temporary files left behind: $(ls ./*.tmp)"

echo "qdtool import: all checks passed"
