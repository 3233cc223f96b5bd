#include "store/store_builder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "store/byte_order.h"
#include "store/format.h"
#include "store/packing.h"

namespace qd {

namespace {

// A base record gains its number, its length and column marker 1 in the store.
constexpr std::size_t kBaseRecordGrowth = format::kRecordHeaderSize + 1;
// The few bytes behind the base text that the first allocation adds.
constexpr std::size_t kBaseTextSlack = 2;

// The most free room that building from `plainSize` bytes of base text can use: every record the
// text can hold (each ends with a unit separator) gains its 6 bytes, plus the longest record and
// the growth step. A larger reserve would only be memory asked for and never written.
std::size_t usableReserve(std::size_t reserve, std::size_t plainSize) {
    constexpr std::size_t kBeyondRecords = format::kMaxRecordLength + format::kStoreGrowthStep;
    if (plainSize > (SIZE_MAX - kBeyondRecords) / kBaseRecordGrowth) {
        return reserve;
    }
    return std::min(reserve, kBaseRecordGrowth * plainSize + kBeyondRecords);
}

class StoreBuilder {
public:
    StoreBuilder(RecordStore& store, std::size_t reserve)
        : m_store(store), m_reserve(std::max<std::size_t>(reserve, 1)) {}

    bool inflateBase(std::span<std::uint8_t> packed, std::size_t plainSize, TableKind table) {
        m_store.clear();
        m_store.setCapacity(plainSize + m_reserve + kBaseTextSlack);
        m_read = m_reserve - 1;
        m_remaining = plainSize;
        std::uint8_t* text = m_store.data() + m_read;
        if (!unpackBaseText(packed, table, {text, plainSize})) {
            return false;
        }
        return plainSize == 0 || text[plainSize - 1] == format::kUnitSeparator;
    }

    bool merge(const ChangeList& changes) {
        for (const auto& [number, text] : changes.entries()) {
            while (m_next < number && m_remaining > 0) {
                if (!moveNextBase()) {
                    return false;
                }
            }
            if (m_next == number && m_remaining > 0 && !skipNextBase()) {
                return false;
            }
            if (!ChangeList::isDeletion(text)) {
                appendChange(number, text);
            }
        }
        while (m_remaining > 0) {
            if (!moveNextBase()) {
                return false;
            }
        }
        return true;
    }

    void finish() {
        m_store.setLength(m_length);
        m_store.setCapacity(m_length + format::kStoreGrowthStep);
    }

private:
    // Length of the next base record's text, up to and including its unit separator. The base
    // text ends with a unit separator, so there is always one ahead.
    std::size_t nextBaseLength() const {
        const std::uint8_t* text = m_store.data() + m_read;
        const auto* end = static_cast<const std::uint8_t*>(
            std::memchr(text, format::kUnitSeparator, m_remaining));
        return static_cast<std::size_t>(end - text) + 1;
    }

    void consumeBase(std::size_t length) {
        m_read += length;
        m_remaining -= length;
        ++m_next;
    }

    bool skipNextBase() {
        if (m_next > format::kMaxRecordNumber) {
            return false;
        }
        consumeBase(nextBaseLength());
        return true;
    }

    bool moveNextBase() {
        const std::size_t textLength = nextBaseLength();
        const std::size_t recordLength = textLength + kBaseRecordGrowth;
        if (m_next > format::kMaxRecordNumber || recordLength > format::kMaxRecordLength) {
            return false;
        }
        makeRoom(recordLength);
        std::uint8_t* record = writeRecordHeader(m_next, recordLength);
        record[format::kRecordHeaderSize] = format::kFirstColumnMarker;
        std::memmove(record + kBaseRecordGrowth, m_store.data() + m_read, textLength);
        consumeBase(textLength);
        return true;
    }

    void appendChange(std::uint32_t number, std::string_view text) {
        const std::size_t recordLength = text.size() + format::kRecordHeaderSize;
        makeRoom(recordLength);
        std::uint8_t* record = writeRecordHeader(number, recordLength);
        std::memcpy(record + format::kRecordHeaderSize, text.data(), text.size());
    }

    std::uint8_t* writeRecordHeader(std::uint32_t number, std::size_t recordLength) {
        std::uint8_t* record = m_store.data() + m_length;
        writeLe24(record, number);
        writeLe16(record + format::kRecordNumberSize, static_cast<std::uint16_t>(recordLength));
        m_length += recordLength;
        return record;
    }

    // Records are written in front of the unread base text; while there is some, a record that
    // would reach it moves it back by the growth step. Afterwards the store grows by the reserve.
    void makeRoom(std::size_t recordLength) {
        if (m_remaining > 0) {
            while (m_length + recordLength > m_read) {
                const std::size_t step = format::kStoreGrowthStep;
                m_store.setCapacity(m_store.capacity() + step);
                std::uint8_t* data = m_store.data();
                std::memmove(data + m_read + step, data + m_read, m_remaining);
                m_read += step;
            }
        } else if (m_store.capacity() <= m_length + recordLength) {
            m_store.setCapacity(std::max(m_length + m_reserve, m_length + recordLength + 1));
        }
    }

    RecordStore& m_store;
    std::size_t m_reserve;
    std::size_t m_length = 0;     // store length
    std::size_t m_read = 0;       // index of the first unread base byte
    std::size_t m_remaining = 0;  // unread base bytes
    std::uint32_t m_next = 1;     // number of the next base record
};

}  // namespace

bool buildStore(std::span<std::uint8_t> packed, std::size_t plainSize, std::size_t reserve,
                TableKind table, const ChangeList& changes, RecordStore& store) {
    StoreBuilder builder(store, usableReserve(reserve, plainSize));
    if (!builder.inflateBase(packed, plainSize, table) || !builder.merge(changes)) {
        store.clear();
        return false;
    }
    builder.finish();
    return true;
}

}  // namespace qd
