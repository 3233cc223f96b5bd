#include "store/record_store.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "store/byte_order.h"
#include "store/format.h"

namespace qd {

RecordStore::RecordStore(RecordStore&& other) noexcept
    : m_buffer(std::move(other.m_buffer)),
      m_length(std::exchange(other.m_length, 0)),
      m_largestCapacity(std::exchange(other.m_largestCapacity, 0)) {}

RecordStore& RecordStore::operator=(RecordStore&& other) noexcept {
    if (this != &other) {
        m_buffer = std::move(other.m_buffer);
        m_length = std::exchange(other.m_length, 0);
        m_largestCapacity = std::exchange(other.m_largestCapacity, 0);
    }
    return *this;
}

void RecordStore::setCapacity(std::size_t capacity) {
    // Bytes beyond the length are never read before they are written, so no zeroing.
    m_buffer.resize(std::max(capacity, m_length));
    m_largestCapacity = std::max(m_largestCapacity, m_buffer.size());
}

std::optional<RecordStore::Record> RecordStore::recordAt(std::size_t position) const {
    if (position < 1 || position > m_length ||
        m_length - (position - 1) < format::kRecordHeaderSize) {
        return std::nullopt;
    }
    const std::uint8_t* record = m_buffer.data() + position - 1;
    const std::size_t length = readLe16(record + format::kRecordNumberSize);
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
    return record ? position + record->length : m_length + 1;
}

std::size_t RecordStore::countRecords() const {
    std::size_t count = 0;
    for (std::size_t p = 1; p <= m_length; p = nextPosition(p)) {
        ++count;
    }
    return count;
}

void RecordStore::ensureRoom(std::size_t extra) {
    if (m_length + extra >= capacity()) {
        setCapacity(m_length + std::max(format::kStoreGrowthStep, extra + 1));
    }
}

std::size_t RecordStore::append(std::uint32_t number, std::string_view text) {
    const std::size_t recordLength = text.size() + format::kRecordHeaderSize;
    ensureRoom(text.size() + 8);
    std::uint8_t* record = m_buffer.data() + m_length;
    writeLe24(record, number);
    writeLe16(record + format::kRecordNumberSize, static_cast<std::uint16_t>(recordLength));
    std::memcpy(record + format::kRecordHeaderSize, text.data(), text.size());
    const std::size_t position = m_length + 1;
    m_length += recordLength;
    return position;
}

bool RecordStore::replaceText(std::size_t position, std::string_view text) {
    const auto record = recordAt(position);
    if (!record || text.size() > format::kMaxStoredText) {
        return false;
    }
    const std::size_t oldLength = record->length;
    const std::size_t newLength = text.size() + format::kRecordHeaderSize;
    if (newLength > oldLength) {
        ensureRoom(newLength - oldLength);
    }
    std::uint8_t* start = m_buffer.data() + position - 1;
    const std::size_t tail = m_length - (position - 1) - oldLength;
    std::memmove(start + newLength, start + oldLength, tail);
    std::memcpy(start + format::kRecordHeaderSize, text.data(), text.size());
    writeLe16(start + format::kRecordNumberSize, static_cast<std::uint16_t>(newLength));
    m_length = m_length - oldLength + newLength;
    return true;
}

bool RecordStore::remove(std::size_t position) {
    const auto record = recordAt(position);
    if (!record) {
        return false;
    }
    std::uint8_t* start = m_buffer.data() + position - 1;
    const std::size_t tail = m_length - (position - 1) - record->length;
    std::memmove(start, start + record->length, tail);
    m_length -= record->length;
    return true;
}

void RecordStore::clear() {
    m_length = 0;
}

}  // namespace qd
