/*
 * Edits records packed back to back by finding them through their length fields and shifting bytes
 * within one buffer. Lookups walk from position 1 through nextPosition, which relies on recordAt
 * to check each header against the length in use. Edits validate their position the same way, then
 * move the shorter side: moveHead shifts the records in front by changing m_front, otherwise the
 * records behind slide. Growth can reallocate or shift the bytes, so pointers and text views taken
 * before an edit must not be used after it, whereas positions before the edited record stay valid.
 */
#include "store/record_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "store/byte_order.h"
#include "store/format.h"

namespace qd {

// Zeroing the counters leaves the source reading as empty, not claiming a length over a buffer it
// gave away.
RecordStore::RecordStore(RecordStore&& other) noexcept
    : m_buffer(std::move(other.m_buffer)),
      m_front(std::exchange(other.m_front, 0)),
      m_length(std::exchange(other.m_length, 0)),
      m_largestCapacity(std::exchange(other.m_largestCapacity, 0)) {}

RecordStore& RecordStore::operator=(RecordStore&& other) noexcept {
    if (this != &other) {
        m_buffer = std::move(other.m_buffer);
        m_front = std::exchange(other.m_front, 0);
        m_length = std::exchange(other.m_length, 0);
        m_largestCapacity = std::exchange(other.m_largestCapacity, 0);
    }
    return *this;
}

// The capacity counts from record position 1, so the front room is added on top; a request below
// the length is raised to it.
void RecordStore::setCapacity(std::size_t capacity) {
    // Bytes beyond the length are never read before they are written, so no zeroing.
    m_buffer.resize(m_front + std::max(capacity, m_length));
    m_largestCapacity = std::max(m_largestCapacity, m_buffer.size());
}

std::optional<RecordStore::Record> RecordStore::recordAt(std::size_t position) const {
    // Position 0 is rejected first, since position - 1 would wrap around. With length 20, position
    // 17 leaves 4 bytes, too few for the 5-byte header.
    if (position < 1 || position > m_length ||
        m_length - (position - 1) < format::kRecordHeaderSize) {
        return std::nullopt;
    }
    const std::uint8_t* record = begin() + position - 1;
    const std::size_t length = readLe16(record + format::kRecordNumberSize);
    // The lower bound also guarantees that a walk advances by at least 5 bytes and so ends.
    if (length < format::kRecordHeaderSize || length > m_length - (position - 1)) {
        return std::nullopt;
    }
    return Record{readLe24(record),
                  length,
                  {reinterpret_cast<const char*>(record + format::kRecordHeaderSize),
                   length - format::kRecordHeaderSize}};
}

std::size_t RecordStore::nextPosition(std::size_t position) const {
    const auto record = recordAt(position);
    // Without a valid record the result lies just past the end, which stops the loops that walk
    // the store.
    return record ? position + record->length : m_length + 1;
}

std::size_t RecordStore::countRecords() const {
    std::size_t count = 0;
    for (std::size_t p = 1; p <= m_length; p = nextPosition(p)) {
        ++count;
    }
    return count;
}

std::optional<std::size_t> RecordStore::positionOf(std::uint32_t number) const {
    for (std::size_t position = 1; position <= m_length; position = nextPosition(position)) {
        const auto record = recordAt(position);
        if (!record || record->number > number) {
            return std::nullopt;  // records lie in ascending number
        }
        if (record->number == number) {
            return position;
        }
    }
    return std::nullopt;
}

void RecordStore::ensureRoom(std::size_t extra) {
    // Reaching the capacity already counts as full: length 95 with extra 5 grows a capacity of
    // 100.
    if (m_length + extra >= capacity()) {
        if (m_front > format::kStoreGrowthStep) {
            // Room freed at the front by deletions serves the growth behind the records first.
            std::memmove(m_buffer.data(), begin(), m_length);
            m_front = 0;
        }
        setCapacity(m_length + std::max(format::kStoreGrowthStep, extra + 1));
    }
}

void RecordStore::makeFrontRoom(std::size_t room) {
    if (m_front >= room) {
        return;
    }
    const std::size_t front = std::max(room, format::kStoreGrowthStep);
    // Measured before the resize, so the room from position 1 on is the same afterwards.
    const std::size_t behind = capacity();
    const std::size_t oldFront = m_front;
    m_buffer.resize(front + behind);
    std::memmove(m_buffer.data() + front, m_buffer.data() + oldFront, m_length);
    m_front = front;
    m_largestCapacity = std::max(m_largestCapacity, m_buffer.size());
}

void RecordStore::moveHead(std::size_t position, std::ptrdiff_t shift) {
    if (shift < 0) {
        makeFrontRoom(static_cast<std::size_t>(-shift));
    }
    // Taken after makeFrontRoom, which may have moved the records.
    const std::uint8_t* from = begin();
    m_front = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_front) + shift);
    std::memmove(begin(), from, position - 1);
}

// The caller appends in ascending number and keeps the text within 65530 bytes, so that the record
// length fits its 16-bit field.
std::size_t RecordStore::append(std::uint32_t number, std::string_view text) {
    const std::size_t recordLength = text.size() + format::kRecordHeaderSize;
    // The 8 covers the 5 header bytes with some to spare.
    ensureRoom(text.size() + 8);
    std::uint8_t* record = begin() + m_length;
    writeLe24(record, number);
    writeLe16(record + format::kRecordNumberSize, static_cast<std::uint16_t>(recordLength));
    std::memcpy(record + format::kRecordHeaderSize, text.data(), text.size());
    const std::size_t position = m_length + 1;
    m_length += recordLength;
    return position;
}

// Text over the stored maximum is refused too. The text must not view this store, whose bytes move
// before it is copied.
bool RecordStore::replaceText(std::size_t position, std::string_view text) {
    const auto record = recordAt(position);
    if (!record || text.size() > format::kMaxStoredText) {
        return false;
    }
    const std::size_t oldLength = record->length;
    const std::size_t newLength = text.size() + format::kRecordHeaderSize;
    const std::size_t head = position - 1;
    const std::size_t tail = m_length - head - oldLength;
    // Growing a record from 10 to 14 bytes gives shift -4: the head moves 4 bytes toward the front
    // and the record keeps its position.
    if (newLength != oldLength && head < tail) {
        moveHead(position,
                 static_cast<std::ptrdiff_t>(oldLength) - static_cast<std::ptrdiff_t>(newLength));
    } else {
        if (newLength > oldLength) {
            ensureRoom(newLength - oldLength);
        }
        std::uint8_t* start = begin() + head;
        std::memmove(start + newLength, start + oldLength, tail);
    }
    std::uint8_t* start = begin() + head;
    // The number is written again because the record may now start at another address.
    writeLe24(start, record->number);
    std::memcpy(start + format::kRecordHeaderSize, text.data(), text.size());
    writeLe16(start + format::kRecordNumberSize, static_cast<std::uint16_t>(newLength));
    m_length = m_length - oldLength + newLength;
    return true;
}

bool RecordStore::renumber(std::size_t position, std::uint32_t number) {
    if (!recordAt(position)) {
        return false;
    }
    writeLe24(begin() + position - 1, number);
    return true;
}

bool RecordStore::remove(std::size_t position) {
    const auto record = recordAt(position);
    if (!record) {
        return false;
    }
    const std::size_t head = position - 1;
    const std::size_t tail = m_length - head - record->length;
    // With records of 10, 8 and 30 bytes, removing the second moves the first 10 bytes up by 8,
    // and the third is then at position 11.
    if (head < tail) {
        moveHead(position, static_cast<std::ptrdiff_t>(record->length));
    } else {
        std::uint8_t* start = begin() + head;
        std::memmove(start, start + record->length, tail);
    }
    m_length -= record->length;
    return true;
}

// The buffer and its front room stay for reuse.
void RecordStore::clear() {
    m_length = 0;
}

}  // namespace qd
