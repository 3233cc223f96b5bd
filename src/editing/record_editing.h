#pragma once

// Changes to one table in memory. Each follows one order: the change-list entry is set, the
// record store is updated in place, and the table is marked changed (which empties its
// search-result cache). Turning on the window's unsaved-changes flag is the caller's part.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

struct Table;

struct ValueEdit {
    bool applied = false;
    bool tooLong = false;      // refused: the value does not fit the record (valueCapacity)
    std::size_t position = 0;  // the record's position
    // Change of the record length: records behind `position` moved by this many bytes, so the
    // caller adds it to every locator greater than `position`.
    std::ptrdiff_t shift = 0;
};

// The most bytes the value of grid column `column` (1-based) of the record at `position` may
// hold: as many as keep the record text within 64000 bytes, and never fewer than the value
// holds now (a longer record read from a file may keep its length). Empty where
// replaceColumnValue changes nothing.
std::optional<std::size_t> valueCapacity(const Table& table, std::size_t position, int column);

// Replaces the value of grid column `column` (1-based) of the record at `position` with
// `value` (Windows-1251). Bytes that the record format forbids are dropped from the value; a
// value still longer than valueCapacity is refused whole (tooLong), never cut. Nothing changes
// when no record lies at the position, its text lacks the unit separator or the column's
// marker is missing.
ValueEdit replaceColumnValue(Table& table, std::size_t position, int column,
                             std::string_view value);

// Number for the next added record: the last record's number + 1, or 1 for an empty store.
// Empty when the end of the store is not a well-formed record, or the number could not be
// written as a record key.
std::optional<std::uint32_t> nextRecordNumber(const Table& table);

// Text of a new empty record: marker 1, numberLength '0' characters, markers 2..columnCount and
// the unit separator.
std::string newRecordText(int columnCount, int numberLength);

struct AddedRecord {
    std::uint32_t number;
    std::size_t position;
};

// Appends a new empty record; empty when the store is damaged.
std::optional<AddedRecord> addNewRecord(Table& table, int numberLength);

// Where the record `number` lies now: at `position`, where it was seen, unless edits moved it.
std::optional<std::size_t> locateRecord(const Table& table, std::size_t position,
                                        std::uint32_t number);

// Deletes the record at `position`; false when there is none.
bool deleteRecord(Table& table, std::size_t position);

}  // namespace qd
