/*
 * Checks how pasted text is split into lines and TAB-separated cells and turned into records of a
 * table. Each test sets a column count, hands pasteRecords the text and the kind of line end, and
 * the outcome shows in three places: the returned result, the record store and the change list. In
 * a stored text byte k opens column k and \x1F closes the record. An overlong line is skipped and
 * listed while its neighbours go in, whereas a damaged store gives no result at all.
 */
#include "editing/paste.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "editing/record_editing.h"
#include "store/cp1251.h"
#include "store/directory.h"
#include "store/format.h"

namespace qd {
namespace {

using namespace std::string_literals;

// The column count decides how many markers a pasted record carries: one cell pasted into seven
// columns is still followed by \x02 to \x07, each opening an empty column.
Table tableWithColumns(int columns) {
    Table table(TableKind::Residential);
    table.columnCount = columns;
    return table;
}

// Walks the store from position 1, since positions count from one, and stops once the next
// position lies past length(), so an empty store gives an empty list. Each recordAt result is
// dereferenced unchecked, so every record must be readable. The texts are copied and outlive later
// changes to the table.
std::vector<std::string> storedTexts(const Table& table) {
    std::vector<std::string> texts;
    for (std::size_t p = 1; p <= table.store.length(); p = table.store.nextPosition(p)) {
        texts.emplace_back(table.store.recordAt(p)->text);
    }
    return texts;
}

TEST(PasteRecords, LinesBecomeRecords) {
    const std::string number = "123456";
    const std::string name = utf8ToCp1251("Иванов И.И.");
    const std::string street = utf8ToCp1251("Ленина");
    // Has spaces but no TAB, so the entire row has to land in the first column, leading space
    // included.
    const std::string rowCopy = " " + number + " " + name + " " + street;
    struct Case {
        const char* name;
        int columns;
        // With CarriageReturn an LF is dropped and does not end a line, so "a\nb\n" is the one
        // record "ab". With Any an LF ends a line too, and CR LF still counts as one end.
        LineEnds lineEnds;
        // A std::string because the control byte case has a zero byte in the middle, which the s
        // suffix on its literal keeps.
        std::string text;
        std::vector<std::string> records;
    };
    // Literals are broken after a hex escape because a hex digit behind it would be read as part
    // of it: "\x01a" is one escape, not byte 1 and the letter a.
    const std::vector<Case> cases = {
        {"three cells into seven columns",
         7,
         LineEnds::CarriageReturn,
         number + "\t" + name + "\t" + street + "\r",
         {"\x01" + number + "\x02" + name + "\x03" + street + "\x04\x05\x06\x07\x1F"}},
        {"more cells than columns",
         3,
         LineEnds::CarriageReturn,
         "a\tb\tc\td\te",
         {"\x01"
          "a\x02"
          "b\x03"
          "c\x1F"}},
        {"no TAB",
         7,
         LineEnds::CarriageReturn,
         "whole line",
         {"\x01"
          "whole line\x02\x03\x04\x05\x06\x07\x1F"}},
        {"empty leading cells",
         3,
         LineEnds::CarriageReturn,
         "\t\tx",
         {"\x01\x02\x03"
          "x\x1F"}},
        {"a lone TAB gives an empty record",
         3,
         LineEnds::CarriageReturn,
         "\t",
         {"\x01\x02\x03\x1F"}},
        {"CR LF",
         2,
         LineEnds::CarriageReturn,
         "a\r\nb\r\n",
         {"\x01"
          "a\x02\x1F",
          "\x01"
          "b\x02\x1F"}},
        {"CR alone",
         2,
         LineEnds::CarriageReturn,
         "a\rb\r",
         {"\x01"
          "a\x02\x1F",
          "\x01"
          "b\x02\x1F"}},
        {"LF alone is ignored",
         2,
         LineEnds::CarriageReturn,
         "a\nb\n",
         {"\x01"
          "ab\x02\x1F"}},
        {"empty lines give nothing",
         2,
         LineEnds::CarriageReturn,
         "\r\r\r\na\r\r\n\r",
         {"\x01"
          "a\x02\x1F"}},
        {"row copy keeps its leading space",
         7,
         LineEnds::CarriageReturn,
         rowCopy,
         {"\x01" + rowCopy + "\x02\x03\x04\x05\x06\x07\x1F"}},
        {"control bytes never reach a value",
         2,
         LineEnds::CarriageReturn,
         "a\x01"
         "b\x08"
         "c\x0B"
         "d\x1E"
         "e\x1F"
         "f\x00"
         "g\x7F\xFF"s,
         {std::string("\x01"
                      "abcdefg\x7F\xFF\x02\x1F")}},
        {"any line end: LF",
         2,
         LineEnds::Any,
         "a\nb",
         {"\x01"
          "a\x02\x1F",
          "\x01"
          "b\x02\x1F"}},
        {"any line end: CR LF is one end",
         2,
         LineEnds::Any,
         "a\r\n\r\nb\r\n",
         {"\x01"
          "a\x02\x1F",
          "\x01"
          "b\x02\x1F"}},
        {"any line end: CR alone",
         2,
         LineEnds::Any,
         "a\rb",
         {"\x01"
          "a\x02\x1F",
          "\x01"
          "b\x02\x1F"}},
        {"any line end: LF CR is two ends",
         2,
         LineEnds::Any,
         "a\n\rb",
         {"\x01"
          "a\x02\x1F",
          "\x01"
          "b\x02\x1F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table = tableWithColumns(c.columns);
        const auto added = pasteRecords(table, c.text, c.lineEnds);
        ASSERT_TRUE(added);
        EXPECT_EQ(added->added, c.records.size());
        const auto texts = storedTexts(table);
        EXPECT_EQ(texts, c.records);
        for (const std::string& text : texts) {
            // Drops the opening \x01 and the closing \x1F, leaving values and the markers between
            // them.
            const std::string_view inner = std::string_view(text).substr(1, text.size() - 2);
            for (char ch : inner) {
                const auto byte = static_cast<std::uint8_t>(ch);
                // A byte up to the column count passes as a marker; one above it must be allowed
                // inside a value.
                EXPECT_TRUE(byte <= c.columns || !format::isForbiddenValueByte(byte));
            }
        }
    }
}

TEST(PasteRecords, NumbersFollowTheLastRecordAndEnterTheChangeList) {
    Table table = tableWithColumns(2);
    // Starting at 5 tells numbering after the last record from numbering by count: the new records
    // must get 6 and 7, not 2 and 3.
    table.store.append(5,
                       "\x01"
                       "old\x02\x1F");
    ASSERT_EQ(pasteRecords(table, "a\rb\r", LineEnds::CarriageReturn)->added, 2U);
    const auto& entries = table.changes.entries();
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries.at(6),
              "\x01"
              "a\x02\x1F");
    EXPECT_EQ(entries.at(7),
              "\x01"
              "b\x02\x1F");
    // The last nine bytes of the store begin here, four of them the text of record b.
    const auto last = table.store.recordAt(table.store.length() - 8);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->number, 7U);
}

// A line is measured with the markers of its cells: exactly the limit fits, one byte more is
// refused whole, and the lines around it still become records.
TEST(PasteRecords, LineLongerThanARecordIsRefusedNotCut) {
    Table table = tableWithColumns(3);
    // The x's, the TAB and the y make exactly kMaxEditedText bytes. The opening \x01, the marker
    // of the empty third column and the closing \x1F are not counted, so the stored text is three
    // bytes longer.
    const std::string fits = std::string(format::kMaxEditedText - 2, 'x') + "\ty";
    const std::string tooLong = std::string(format::kMaxEditedText - 1, 'x') + "\ty";
    const std::string huge(10'000'000, 'z');

    const auto pasted = pasteRecords(table, "a\r" + fits + "\r" + tooLong + "\r" + huge + "\rb\r",
                                     LineEnds::CarriageReturn);

    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->added, 3U);
    ASSERT_EQ(pasted->refused.size(), 2U);
    // Lines count from 1 and include those that were accepted: a is 1, fits is 2, tooLong is 3 and
    // huge is 4.
    EXPECT_EQ(pasted->refused[0].line, 3U);
    EXPECT_EQ(pasted->refused[0].length, format::kMaxEditedText + 1);
    EXPECT_EQ(pasted->refused[1].line, 4U);
    EXPECT_EQ(pasted->refused[1].length, huge.size());
    // The last two bytes of fits, the TAB and the y, are cut off and written again as \x02 and y.
    EXPECT_EQ(storedTexts(table)[1], "\x01" + fits.substr(0, fits.size() - 2) + "\x02y\x03\x1F");
}

TEST(PasteRecords, EmptyTextAddsNothing) {
    Table table = tableWithColumns(7);
    // Nothing to paste is still a success: the result is present and counts zero.
    EXPECT_EQ(pasteRecords(table, "", LineEnds::CarriageReturn)->added, 0U);
    EXPECT_EQ(table.store.length(), 0U);
    EXPECT_TRUE(table.changes.empty());
}

TEST(PasteRecords, DamagedStoreAddsNothing) {
    Table table = tableWithColumns(2);
    table.store.append(1,
                       "\x01"
                       "a\x02\x1F");
    // Overwrites the \x1F that closes the only record, which must be noticed before anything is
    // appended or listed as a change.
    table.store.data()[table.store.length() - 1] = 'z';
    EXPECT_EQ(pasteRecords(table, "b\rc\r", LineEnds::CarriageReturn), std::nullopt);
    EXPECT_EQ(table.store.countRecords(), 1U);
    EXPECT_TRUE(table.changes.empty());
}

TEST(PasteRecords, StopsWhenRecordNumbersRunOut) {
    Table table = tableWithColumns(2);
    table.store.append(format::kMaxKeyedRecordNumber - 1,
                       "\x01"
                       "a\x02\x1F");
    // Only b gets a number, the highest one. Running out at c still returns a result, so the
    // caller learns that one record was added.
    EXPECT_EQ(pasteRecords(table, "b\rc\rd\r", LineEnds::CarriageReturn)->added, 1U);
    EXPECT_EQ(table.store.countRecords(), 2U);
    ASSERT_EQ(table.changes.size(), 1U);
    EXPECT_EQ(table.changes.entries().begin()->first, format::kMaxKeyedRecordNumber);
}

}  // namespace
}  // namespace qd
