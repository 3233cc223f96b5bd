/*
 * Checks the changes a user can make to a table: replacing a value, adding a record and deleting
 * one. Records lie end to end in the store, so a change of size moves the later ones, and the
 * tests follow them through the returned shift and positions. An accepted change is also entered
 * in the change list under the record's number and gives the table a new revision. A refused one
 * must leave store, change list and revision as they were, which is why many tests compare the raw
 * bytes before and after.
 */
#include "editing/record_editing.h"
#include "editing/paste.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/test_files.h"
#include "store/cp1251.h"
#include "store/directory.h"

namespace qd {
namespace {

using test::recordText;

// The marker sequences written out below and the seven values passed to recordText depend on this
// count.
constexpr int kColumns = 7;

Table residentialTable() {
    Table table(TableKind::Residential);
    table.columnCount = kColumns;
    return table;
}

// Three records 1..3; returns their positions.
std::vector<std::size_t> fillThree(Table& table) {
    // A braced list is evaluated from left to right, so the records are appended in this order.
    // They start at 1, 29 and 54 and end at byte 81. A position goes stale as soon as a record
    // before it changes its size.
    return {table.store.append(1, recordText({"111111", "Alpha", "Main", "", "", "", ""})),
            table.store.append(2, recordText({"222222", "Beta", "", "12", "", "", ""})),
            table.store.append(3, recordText({"333333", "Gamma", "Side", "", "", "", ""}))};
}

// Places bytes in the store without append, so that damaged contents can be set up. The capacity
// has to be raised before the copy, which writes past the old length, and the length is set last
// to take the new bytes in.
void setRawStore(Table& table, std::string_view bytes) {
    table.store.setCapacity(bytes.size() + 16);
    std::memcpy(table.store.data(), bytes.data(), bytes.size());
    table.store.setLength(bytes.size());
}

// Returns a copy that includes the record headers, so a snapshot taken before a call stays as it
// was and reveals any changed byte.
std::string storeBytes(const Table& table) {
    const auto bytes = table.store.bytes();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(ReplaceColumnValue, TypingIntoAnEmptyMiddleColumnGrowsTheRecordPerCharacter) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    const std::size_t startLength = table.store.length();
    const std::string typed = "Elm";
    for (std::size_t typedCount = 1; typedCount <= typed.size(); ++typedCount) {
        // The call takes the whole value and not the typed character, so it gets "E", "El" and
        // "Elm" in turn. Each replaces the value before it, which makes the shift 1 every time.
        const ValueEdit edit =
            replaceColumnValue(table, positions[1], 3, typed.substr(0, typedCount));
        ASSERT_TRUE(edit.applied);
        EXPECT_EQ(edit.position, positions[1]);
        EXPECT_EQ(edit.shift, 1);
        EXPECT_EQ(table.store.length(), startLength + typedCount);
        // Record 3 moves from 54 to 55, 56 and 57 as the record before it grows.
        const auto moved = table.store.recordAt(positions[2] + typedCount);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->number, 3U);
    }
    const std::string expected = recordText({"222222", "Beta", "Elm", "12", "", "", ""});
    EXPECT_EQ(table.store.recordAt(positions[1])->text, expected);
    // The change list is keyed by record number: three edits of record 2 leave a single entry with
    // the latest text.
    ASSERT_EQ(table.changes.size(), 1U);
    EXPECT_EQ(table.changes.entries().at(2), expected);
}

TEST(ReplaceColumnValue, DeletingAWholeValueLeavesTheMarkerAndShrinksTheRecord) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    const ValueEdit edit = replaceColumnValue(table, positions[0], 2, "");
    ASSERT_TRUE(edit.applied);
    // Removing the five letters of "Alpha" moves record 2 from 29 to 24.
    EXPECT_EQ(edit.shift, -5);
    const auto record = table.store.recordAt(positions[0]);
    EXPECT_EQ(record->text, recordText({"111111", "", "Main", "", "", "", ""}));
    // The stored length covers the 5 header bytes as well as the text, and has to be rewritten
    // when a value changes.
    EXPECT_EQ(record->length, record->text.size() + 5);
    EXPECT_EQ(table.store.recordAt(positions[1] - 5)->number, 2U);
}

TEST(ReplaceColumnValue, EditingTheLastColumnWritesBeforeTheUnitSeparator) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    const std::string district = utf8ToCp1251("Центр");
    // The last column has no marker behind it, so its value ends at the unit separator, which must
    // stay the final byte.
    ASSERT_TRUE(replaceColumnValue(table, positions[2], kColumns, district).applied);
    EXPECT_EQ(table.store.recordAt(positions[2])->text,
              recordText({"333333", "Gamma", "Side", "", "", "", district}));
}

// A value that does not fit is refused whole, never cut. A record already longer than the
// limit (read from a file) keeps what it holds but grows no further.
TEST(ReplaceColumnValue, RefusesAValueBeyondTheRecordsCapacity) {
    const std::string name(64100, 'n');
    struct Case {
        const char* name;
        std::string record;
        int column;
        std::size_t valueLength;  // of the value held now
        std::size_t capacity;
    };
    // The capacity is what the limit leaves beside the rest of the text, but never less than the
    // value already holds. The ordinary text has 20 bytes, 4 of them the value, so 64000 - 16
    // remain. In the over-long record the long value may keep its 64100 bytes and the empty one
    // gets 0.
    const std::vector<Case> cases = {
        {"ordinary record", recordText({"222222", "Beta", "", "12", "", "", ""}), 2, 4, 64000 - 16},
        {"over-long record, its long value", recordText({"1", name, "", "", "", "", ""}), 2, 64100,
         64100},
        {"over-long record, an empty value", recordText({"1", name, "", "", "", "", ""}), 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table = residentialTable();
        const std::size_t position = table.store.append(1, c.record);
        // A record behind the edited one shows whether the shift is right and the header that
        // follows is still found.
        const std::size_t behind = table.store.append(2, recordText({"2", "", "", "", "", "", ""}));
        EXPECT_EQ(valueCapacity(table, position, c.column), c.capacity);

        const std::string before = storeBytes(table);
        const ValueEdit refused =
            replaceColumnValue(table, position, c.column, std::string(c.capacity + 1, 'x'));
        EXPECT_FALSE(refused.applied);
        // tooLong sets this refusal apart from one caused by a bad position or column.
        EXPECT_TRUE(refused.tooLong);
        EXPECT_EQ(storeBytes(table), before);
        EXPECT_TRUE(table.changes.empty());

        // Bytes a value may not hold are dropped before the length is weighed.
        const std::string fits = std::string(c.capacity, 'x') + "\x01\n";
        const ValueEdit edit = replaceColumnValue(table, position, c.column, fits);
        ASSERT_TRUE(edit.applied);
        EXPECT_FALSE(edit.tooLong);
        EXPECT_EQ(table.store.recordAt(behind + edit.shift)->number, 2U);
        // For the ordinary record this is 20 - 4 + 63984, exactly 64000.
        EXPECT_EQ(table.store.recordAt(position)->text.size(),
                  c.record.size() - c.valueLength + c.capacity);
    }
}

TEST(ValueCapacity, NoneWhereNothingCanBeEdited) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    // nullopt means that there is no value to edit at this place. It differs from a capacity of 0,
    // where the column exists but can't grow. The last check looks only at whether a capacity is
    // given.
    EXPECT_EQ(valueCapacity(table, 0, 2), std::nullopt);
    EXPECT_EQ(valueCapacity(table, positions[0], kColumns + 1), std::nullopt);
    EXPECT_TRUE(valueCapacity(table, positions[0], kColumns));
}

TEST(ReplaceColumnValue, DropsBytesThatWouldBreakTheRecord) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    // The bytes 0x01, 0x08, 0x0A, 0x1E and 0x1F are dropped and the rest closes up. TAB is allowed
    // in a value and stays.
    ASSERT_TRUE(replaceColumnValue(table, positions[0], 2,
                                   "a\x01"
                                   "b\x08"
                                   "c\nd\x1E"
                                   "e\x1F"
                                   "f\t")
                    .applied);
    EXPECT_EQ(table.store.recordAt(positions[0])->text,
              recordText({"111111", "abcdef\t", "Main", "", "", "", ""}));
}

TEST(ReplaceColumnValue, TextEndsAtItsFirstUnitSeparator) {
    Table table = residentialTable();
    table.columnCount = 2;
    const std::size_t position = table.store.append(4,
                                                    "\x01"
                                                    "12\x02\x1F"
                                                    "junk");
    const ValueEdit edit = replaceColumnValue(table, position, 2, "ab");
    ASSERT_TRUE(edit.applied);
    // The text shrinks from 9 bytes to 7: two letters come in, and the four bytes behind the first
    // unit separator go.
    EXPECT_EQ(edit.shift, -2);
    EXPECT_EQ(table.store.recordAt(position)->text,
              "\x01"
              "12\x02"
              "ab\x1F");
    EXPECT_EQ(table.changes.entries().at(4),
              "\x01"
              "12\x02"
              "ab\x1F");
}

TEST(ReplaceColumnValue, RefusesWithoutChangingAnything) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t position;
        int column;
    };
    const std::string good = recordText({"1", "a", "", "", "", "", ""});
    // An edit needs the column's own marker and, behind it, the next marker, or the unit separator
    // for the last column. The cases break the position, the column or one of these marks, and
    // each must be refused before the first byte is written.
    const std::vector<Case> cases = {
        {"position zero", good, 0, 2},
        {"position past the store", good, 200, 2},
        {"no unit separator",
         "\x01"
         "1\x02"
         "a\x03\x04\x05\x06\x07",
         1, 2},
        {"column zero", good, 1, 0},
        {"column past the column count", good, 1, kColumns + 1},
        {"marker missing",
         "\x01"
         "1\x03\x04\x05\x06\x07\x1F",
         1, 2},
        {"next marker missing",
         "\x01"
         "1\x02\x04\x05\x06\x07\x1F",
         1, 2},
        {"markers out of order",
         "\x01"
         "1\x03\x02\x04\x05\x06\x07\x1F",
         1, 2},
        {"unit separator before last marker",
         "\x01"
         "1\x02\x03\x04\x05\x06\x1F\x07",
         1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table = residentialTable();
        table.store.append(1, c.text);
        const std::string before = storeBytes(table);
        EXPECT_FALSE(replaceColumnValue(table, c.position, c.column, "new").applied);
        EXPECT_EQ(storeBytes(table), before);
        EXPECT_TRUE(table.changes.empty());
    }
}

TEST(NewRecordText, IsMarkerOneZerosOtherMarkersAndUnitSeparator) {
    EXPECT_EQ(newRecordText(7, 6),
              "\x01"
              "000000\x02\x03\x04\x05\x06\x07\x1F");
    // One marker, six zeros, six more markers and the unit separator make 14.
    EXPECT_EQ(newRecordText(7, 6).size(), 14U);
    EXPECT_EQ(newRecordText(2, 4),
              "\x01"
              "0000\x02\x1F");
}

TEST(AddNewRecord, EmptyTableGivesNumberOneAtPositionOne) {
    Table table = residentialTable();
    const auto added = addNewRecord(table, 6);
    // With no last record to count on from, numbering starts at 1.
    ASSERT_TRUE(added);
    EXPECT_EQ(added->number, 1U);
    EXPECT_EQ(added->position, 1U);
    const auto record = table.store.recordAt(1);
    EXPECT_EQ(record->number, 1U);
    EXPECT_EQ(record->text, newRecordText(kColumns, 6));
    ASSERT_EQ(table.changes.size(), 1U);
    EXPECT_EQ(table.changes.entries().at(1), newRecordText(kColumns, 6));
}

TEST(AddNewRecord, TwoAddsAreConsecutiveAndOneRecordLengthApart) {
    Table table = residentialTable();
    fillThree(table);
    const auto first = addNewRecord(table, 6);
    const auto second = addNewRecord(table, 6);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->number, 4U);
    EXPECT_EQ(second->number, 5U);
    // A new record takes 14 bytes of text and 5 of header, 19 in all. Its last byte therefore lies
    // 18 behind its position, as the next check states.
    EXPECT_EQ(second->position - first->position, 14U + 5U);
    EXPECT_EQ(table.store.length(), second->position + 18);
}

TEST(AddNewRecord, ReusesTheNumberOfADeletedLastRecord) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    // Record 3 is the last one, so after its removal the highest number left at the end is 2 and
    // the next one is 3 again.
    ASSERT_TRUE(deleteRecord(table, positions[2]));
    EXPECT_TRUE(ChangeList::isDeletion(table.changes.entries().at(3)));
    const auto added = addNewRecord(table, 5);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->number, 3U);
    EXPECT_EQ(added->position, positions[2]);
    // The new text replaces the deletion mark under the same key, so the list no longer says that
    // record 3 is gone.
    EXPECT_EQ(table.changes.entries().at(3), newRecordText(kColumns, 5));
}

TEST(DeleteRecord, MiddleRecordShiftsLaterRecordsForward) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    // Records follow each other without gaps, so the distance of two positions is the length of
    // the first: 54 - 29 = 25.
    const std::size_t removedLength = positions[2] - positions[1];
    const std::size_t before = table.store.length();
    ASSERT_TRUE(deleteRecord(table, positions[1]));
    EXPECT_EQ(table.store.length(), before - removedLength);
    // Record 3 now starts where record 2 did. It keeps its number, so numbers may have gaps after
    // a deletion.
    EXPECT_EQ(table.store.recordAt(positions[1])->number, 3U);
    EXPECT_EQ(table.store.countRecords(), 2U);
    ASSERT_EQ(table.changes.size(), 1U);
    EXPECT_TRUE(ChangeList::isDeletion(table.changes.entries().at(2)));
}

TEST(DeleteRecord, InvalidPositionChangesNothing) {
    Table table = residentialTable();
    fillThree(table);
    const std::string before = storeBytes(table);
    EXPECT_FALSE(deleteRecord(table, 0));
    // Positions count from one, so length + 1 is the first position behind the store.
    EXPECT_FALSE(deleteRecord(table, table.store.length() + 1));
    EXPECT_EQ(storeBytes(table), before);
    EXPECT_TRUE(table.changes.empty());
}

TEST(TableChanges, RecordsWithoutARecordKeyStayUnchanged) {
    Table table = residentialTable();
    const std::size_t position =
        table.store.append(10'000'000, recordText({"1", "", "", "", "", "", ""}));
    const std::string before = storeBytes(table);
    EXPECT_FALSE(replaceColumnValue(table, position, 2, "x").applied);
    EXPECT_FALSE(deleteRecord(table, position));
    EXPECT_EQ(storeBytes(table), before);
    EXPECT_TRUE(table.changes.empty());
}

TEST(NextRecordNumber, HighestKeyableNumberIsTheLast) {
    Table table = residentialTable();
    table.store.append(9'999'998, recordText({"1", "", "", "", "", "", ""}));
    // The next number is one more than that of the last record. After 9'999'999 there is none, and
    // the result is nullopt instead of a number without a key.
    EXPECT_EQ(nextRecordNumber(table), 9'999'999U);
    table.store.append(9'999'999, recordText({"2", "", "", "", "", "", ""}));
    EXPECT_EQ(nextRecordNumber(table), std::nullopt);
}

TEST(NextRecordNumber, DamagedStoreEndRefusesAdding) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::string text =
        "\x01"
        "12\x02\x1F";  // record length 10
    // The headers are built with an explicit length of 5 because they contain zero bytes. Their
    // fourth byte is the record length, 10 for 5 bytes of header and 5 of text; 9 and 11 miss the
    // end of the store by one. In the last case the nearest marker 1 belongs to a record of length
    // 10, while the store ends at byte 13.
    const std::vector<Case> cases = {
        {"last byte not the unit separator", std::string("\x05\x00\x00\x0A\x00", 5) + text + "x"},
        {"no marker 1 at all", std::string("\x05\x00\x00\x08\x00", 5) + "12\x1F"},
        {"marker 1 too near the start", "\x01\x1F"},
        {"length short of the end", std::string("\x05\x00\x00\x09\x00", 5) + text},
        {"length beyond the end", std::string("\x05\x00\x00\x0B\x00", 5) + text},
        {"marker found inside an earlier record",
         std::string("\x05\x00\x00\x0A\x00", 5) + text + "ab\x1F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table = residentialTable();
        // Written raw, since append would supply a matching header.
        setRawStore(table, c.bytes);
        EXPECT_EQ(nextRecordNumber(table), std::nullopt);
        // addNewRecord needs the next number first, so it refuses the same stores and writes
        // nothing.
        EXPECT_FALSE(addNewRecord(table, 6));
        EXPECT_EQ(storeBytes(table), c.bytes);
        EXPECT_TRUE(table.changes.empty());
    }
}

// A new revision is what empties the search caches kept for the table.
TEST(TableChanges, AcceptedChangesGiveTheTableANewRevision) {
    Table table = residentialTable();
    const auto positions = fillThree(table);
    std::uint64_t revision = table.revision;
    ASSERT_TRUE(replaceColumnValue(table, positions[0], 2, "x").applied);
    // The checks ask for a different revision and not for a step of one, so callers should compare
    // for equality too.
    EXPECT_NE(table.revision, revision);
    revision = table.revision;
    ASSERT_TRUE(addNewRecord(table, 6));
    EXPECT_NE(table.revision, revision);
    revision = table.revision;
    // Record 1 starts the store, so its position still holds after the edit and the added record.
    ASSERT_TRUE(deleteRecord(table, positions[0]));
    EXPECT_NE(table.revision, revision);
    revision = table.revision;
    ASSERT_TRUE(pasteRecords(table, "a\tb\r", LineEnds::CarriageReturn));
    EXPECT_NE(table.revision, revision);
}

TEST(TableChanges, RefusedChangesKeepTheRevision) {
    Table table = residentialTable();
    fillThree(table);
    const std::uint64_t revision = table.revision;
    EXPECT_FALSE(replaceColumnValue(table, 0, 2, "x").applied);
    EXPECT_FALSE(deleteRecord(table, 0));
    // The damage comes last, so the two refusals above are due to position 0 alone. From here on
    // the end of the store can't be read, and adding is refused as well.
    table.store.data()[table.store.length() - 1] = 'z';
    EXPECT_FALSE(addNewRecord(table, 6));
    EXPECT_EQ(table.revision, revision);
}

}  // namespace
}  // namespace qd
