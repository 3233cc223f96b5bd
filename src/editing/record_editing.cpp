#include "editing/record_editing.h"

#include <algorithm>

#include "store/byte_order.h"
#include "store/directory.h"
#include "store/format.h"

namespace qd {

namespace {

// Start (inclusive) and end (exclusive, at the next marker or the unit separator) of the value
// of a column inside a record text that ends at its first unit separator.
struct ValueSpan {
    std::size_t begin;
    std::size_t end;
};

std::optional<ValueSpan> findColumnValue(std::string_view text, int column, int columnCount) {
    if (column < 1 || column > columnCount || column > format::kLastColumnMarker) {
        return std::nullopt;
    }
    const std::size_t marker = text.find(static_cast<char>(column));
    const char next =
        static_cast<char>(column == columnCount ? format::kUnitSeparator : column + 1);
    const std::size_t nextMarker = text.find(next);
    if (marker == std::string_view::npos || nextMarker == std::string_view::npos ||
        nextMarker <= marker) {
        return std::nullopt;
    }
    return ValueSpan{marker + 1, nextMarker};
}

// The value without the bytes that would break the record's structure.
std::string storableValue(std::string_view value) {
    std::string kept;
    kept.reserve(value.size());
    for (char ch : value) {
        if (!format::isForbiddenValueByte(static_cast<std::uint8_t>(ch))) {
            kept.push_back(ch);
        }
    }
    return kept;
}

// A record numbered beyond 9999999 has no record key, so a change to it could never be saved.
bool hasRecordKey(const RecordStore::Record& record) {
    return record.number <= format::kMaxKeyedRecordNumber;
}

// An editable record's text up to its first unit separator, where the column's value lies in
// it, and the length of the whole stored text.
struct ColumnValue {
    std::uint32_t number;
    std::string_view text;
    ValueSpan span;
    std::size_t storedLength;

    std::size_t capacity() const {
        const std::size_t kept = text.size() - (span.end - span.begin);
        const std::size_t room = kept < format::kMaxEditedText ? format::kMaxEditedText - kept : 0;
        return std::max(room, span.end - span.begin);
    }
};

std::optional<ColumnValue> findEditableValue(const Table& table, std::size_t position, int column) {
    const auto record = table.store.recordAt(position);
    if (!record || !hasRecordKey(*record)) {
        return std::nullopt;
    }
    const std::size_t separator = record->text.find(static_cast<char>(format::kUnitSeparator));
    if (separator == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view text = record->text.substr(0, separator + 1);
    const auto span = findColumnValue(text, column, table.columnCount);
    if (!span) {
        return std::nullopt;
    }
    return ColumnValue{record->number, text, *span, record->text.size()};
}

}  // namespace

std::optional<std::size_t> valueCapacity(const Table& table, std::size_t position, int column) {
    const auto found = findEditableValue(table, position, column);
    if (!found) {
        return std::nullopt;
    }
    return found->capacity();
}

ValueEdit replaceColumnValue(Table& table, std::size_t position, int column,
                             std::string_view value) {
    const auto found = findEditableValue(table, position, column);
    if (!found) {
        return {};
    }
    const std::string storable = storableValue(value);
    if (storable.size() > found->capacity()) {
        return {.tooLong = true};
    }
    const std::string_view oldText = found->text;
    std::string text(oldText.substr(0, found->span.begin));
    text += storable;
    text += oldText.substr(found->span.end);

    const auto shift =
        static_cast<std::ptrdiff_t>(text.size()) - static_cast<std::ptrdiff_t>(found->storedLength);
    table.changes.record(found->number, text);
    table.store.replaceText(position, text);
    table.markChanged();
    return {.applied = true, .position = position, .shift = shift};
}

std::optional<std::uint32_t> nextRecordNumber(const Table& table) {
    const auto bytes = table.store.bytes();
    if (bytes.empty()) {
        return 1;
    }
    if (bytes.back() != format::kUnitSeparator) {
        return std::nullopt;
    }
    // Values hold no marker 1, so the nearest one from the end starts the last record's text,
    // which a record length keeps within reach.
    const std::size_t floor =
        bytes.size() > format::kMaxRecordLength ? bytes.size() - format::kMaxRecordLength : 0;
    std::size_t marker = bytes.size() - 1;
    while (marker > floor && bytes[marker] != format::kFirstColumnMarker) {
        --marker;
    }
    if (bytes[marker] != format::kFirstColumnMarker || marker < format::kRecordHeaderSize) {
        return std::nullopt;
    }
    const std::size_t start = marker - format::kRecordHeaderSize;
    const std::size_t length = readLe16(bytes.data() + marker - 2);
    if (start + length != bytes.size()) {
        return std::nullopt;
    }
    const std::uint32_t next = readLe24(bytes.data() + start) + 1;
    if (next > format::kMaxKeyedRecordNumber) {
        return std::nullopt;
    }
    return next;
}

std::string newRecordText(int columnCount, int numberLength) {
    const int markers = std::clamp(columnCount, 1, static_cast<int>(format::kLastColumnMarker));
    // The number placeholder comes from the header; keep the record within the edit limit.
    const int zeros =
        std::clamp(numberLength, 0, static_cast<int>(format::kMaxEditedText) - markers - 1);
    std::string text(1, static_cast<char>(format::kFirstColumnMarker));
    text.append(static_cast<std::size_t>(zeros), '0');
    for (int marker = 2; marker <= markers; ++marker) {
        text.push_back(static_cast<char>(marker));
    }
    text.push_back(static_cast<char>(format::kUnitSeparator));
    return text;
}

std::optional<AddedRecord> addNewRecord(Table& table, int numberLength) {
    const auto number = nextRecordNumber(table);
    if (!number) {
        return std::nullopt;
    }
    const std::string text = newRecordText(table.columnCount, numberLength);
    table.changes.recordAdded(*number, text);
    const std::size_t position = table.store.append(*number, text);
    table.markChanged();
    return AddedRecord{*number, position};
}

std::optional<std::size_t> locateRecord(const Table& table, std::size_t position,
                                        std::uint32_t number) {
    const auto record = table.store.recordAt(position);
    if (record && record->number == number) {
        return position;
    }
    return table.store.positionOf(number);
}

bool deleteRecord(Table& table, std::size_t position) {
    const auto record = table.store.recordAt(position);
    if (!record || !hasRecordKey(*record)) {
        return false;
    }
    table.changes.recordDeletion(record->number);
    table.store.remove(position);
    table.markChanged();
    return true;
}

}  // namespace qd
