#!/usr/bin/env bash
# import: TSV and CSV input, what it refuses (writing nothing), what --lenient takes with warnings,
# the caption line of export, the summary, and the end of the record numbers.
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

# imports_as VALUES FILE OPTION...: FILE imported into a new directory adds records with VALUES
# (printf format: the values of each record separated by TAB, a record per line)
imports_as() {
    local values=$1 file=$2
    shift 2
    q create fresh.qd --digits 5 --residential-fields street,flat --force >/dev/null
    q import fresh.qd --table residential "$@" "$file" >/dev/null 2>warnings ||
        fail "import of $file $*: $(cat warnings)"
    q dump fresh.qd --table residential | cut -f2- >values.txt
    printf "$values" | cmp -s - values.txt || fail "import of $file $*: $(cat values.txt)"
}

# CSV: chosen by a .csv name or --format csv; quoted cells hold separators, quotes and line breaks
csv_line='12345,"Петров, Пётр","ул. ""Мира""; 5",7\r\n'
csv_values='12345\tПетров, Пётр\tул. "Мира"; 5\t7\n'
while IFS='|' read -r file options input values; do
    printf "$input" >"$file"
    # shellcheck disable=SC2086
    imports_as "$values" "$file" $options
done <<TABLE
in.csv||$csv_line|$csv_values
IN.CSV||$csv_line|$csv_values
in.txt|--format csv|$csv_line|$csv_values
in.csv|--format tsv|12345\t"a,b"\n|12345\t"a,b"\t\t\n
in.csv||12345,А\r\n\r\n23456, Б ,\n"34567"|12345\tА\t\t\n23456\t Б \t\t\n34567\t\t\t\n
in.csv||12345,"Петров\r\nПётр",Мира\n23456,"a\nb\rc"\n|12345\tПетров Пётр\tМира\t\n23456\ta b c\t\t\n
TABLE
expect_in warnings "line 3: cell 2 holds a line break, read as a blank"

# refused input names its line and the character, and writes nothing
refused() {  # refused TEXT FILE INPUT OPTION...: the input (printf format) is refused with TEXT
    local text=$1 file=$2 input=$3 before
    shift 3
    before=$(md5sum small.qd)
    printf "$input" >"$file"
    expect_exit 1 "import of $input" q import small.qd --table residential "$@" "$file"
    expect_in err "$text"
    [[ $(md5sum small.qd) == "$before" ]] || fail "refused import of $input changed the file"
}
while IFS='|' read -r text file input; do
    refused "$text" "$file" "$input"
done <<'TABLE'
line 2: byte \xFF is not UTF-8|bad.tsv|56789\tok\n67890\t\xff\xfe\n
line 3: '☺' (U+263A) has no Windows-1251 character|bad.tsv|1\r\n2\r\n3\t☺\n
line 4: '😀' (U+1F600) has no Windows-1251 character|bad.tsv|1\r2\r\r😀\n
line 1: bytes \xE0\x80\xAF are not UTF-8|bad.tsv|\xe0\x80\xaf\n
line 1: bytes \xED\xA0\x80 are not UTF-8|bad.tsv|12345\t\xed\xa0\x80\n
line 2: bytes \xE2\x98 are not UTF-8|bad.tsv|\n\xe2\x98\n
line 1: cell 2 holds the control character U+0007, which a record cannot hold|bad.tsv|12345\ta\x07b\n
line 2: cell 3 holds the control character U+007F|bad.tsv|12345\n23456\t\tx\x7f\n
line 1: cell 1 holds the control character U+0001|bad.tsv|\x01\n
line 2: '☺' (U+263A) has no Windows-1251 character|bad.csv|12345\n23456,"☺"\n
line 1: cell 2 holds the control character U+001F|bad.csv|12345,"a\x1fb"\n
line 3: cell 2 holds a TAB, which a record cannot hold|bad.csv|12345,"a\nb"\n23456,"c\td"\n
line 1: cell 1 holds a TAB|bad.csv|12345\tПетров\n
line 2: a quoted cell is not closed|bad.csv|12345\n23456,"abc\n\n
line 1: not CSV: a quote inside an unquoted cell, or text after a closing quote|bad.csv|12345,ab"c"\n
line 3: not CSV|bad.csv|12345\n\n23456,"ab"c\n
TABLE
mkdir folder.tsv
expect_exit 1 "a folder as input" q import small.qd --table residential folder.tsv
expect_in err "cannot read folder.tsv: it is a folder, not a file"
expect_exit 1 "a missing input file" q import small.qd --table residential missing.tsv
expect_in err "cannot read missing.tsv: No such file or directory"
if [[ $(id -u) -ne 0 ]]; then
    echo 12345 >locked.tsv
    chmod 000 locked.tsv
    expect_exit 1 "an unreadable input file" q import small.qd --table residential locked.tsv
    expect_in err "cannot read locked.tsv: Permission denied"
fi

# lines that do not fit the table (a number of another form, text beyond the last column) refuse
# the whole input, naming the first five; --lenient takes them as a paste does, with warnings
printf '1234\tКороткий\n56789\tВерный\n5678x\tБуква\t\t\t\n67890\tЛишний\t\t\tлишнее\tещё\n' >warn.tsv
faults='line 1: the number '\''1234'\'' is not 5 digits
line 3: the number '\''5678x'\'' is not 5 digits
line 4: the table has 4 columns: cells 5 to 6 hold text beyond them'
for options in "" --strict; do
    before=$(md5sum small.qd)
    # shellcheck disable=SC2086
    expect_exit 1 "import of lines that do not fit ${options}" \
        q import small.qd --table residential $options warn.tsv
    [[ $(md5sum small.qd) == "$before" ]] || fail "refused import changed the file"
    diff <(printf '%s\n3 lines do not fit the residential table (numbers of 5 digits, 4 columns); nothing was imported (--lenient takes them as a paste does)\n' "$faults") \
        <(sed 's/^qdtool: //' err) || fail "refusal of lines that do not fit"
done
q import small.qd --table residential --lenient warn.tsv >out 2>err
expect_in out "4 records added"
diff <(echo "$faults") <(sed 's/^qdtool: //' err) || fail "warnings of --lenient"
residents | tail -1 | cut -f2- >last.txt
printf '67890\tЛишний\t\t\n' | cmp -s - last.txt || fail "dropped cells: $(cat last.txt)"
expect_exit 2 "--strict with --lenient" q import small.qd --table residential --strict --lenient one.tsv
for _ in 1 2 3 4 5 6 7; do echo 1; done >short.tsv
expect_exit 1 "seven short numbers" q import small.qd --table residential short.tsv
expect_in err "qdtool: line 5: the number '1' is not 5 digits"
expect_in err "qdtool: and 2 more lines"
expect_in err "qdtool: 7 lines do not fit"
grep -q "line 6" err && fail "more than five faulty lines listed: $(cat err)"

# export | import adds exactly the exported records, for both formats; the export in CSV taken for
# TSV is refused instead of filling the table with junk
printf '12345\tИванов, "Иван"\tул. Мира; д. 5\t7\n23456\t ;,"" \t\t\n' >mixed.tsv
q create trip.qd --digits 5 --residential-fields street,flat >/dev/null
q import trip.qd --table residential mixed.tsv >/dev/null
q dump trip.qd --table residential | cut -f2- | cmp -s - mixed.tsv || fail "import of mixed.tsv"
for format in tsv csv; do
    cp trip.qd "trip-$format.qd"
    q export trip.qd --table residential --format "$format" |
        q import "trip-$format.qd" --table residential --format "$format" >out
    expect_in out "2 records added"
    q dump "trip-$format.qd" --table residential | cut -f2- >all.txt
    head -n 2 all.txt | cmp -s - <(tail -n 2 all.txt) || fail "$format round trip: $(cat all.txt)"
done
q export trip.qd --table residential --format csv >exported.txt
before=$(md5sum trip.qd)
expect_exit 1 "CSV taken for TSV" q import trip.qd --table residential exported.txt
expect_in err "line 2: the number '\"12345\",\"Иванов, \"\"Иван\"\"\""
expect_in err "3 lines do not fit"
[[ $(md5sum trip.qd) == "$before" ]] || fail "CSV taken for TSV changed the file"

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
