#include "store/store_builder.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "store/byte_order.h"
#include "store/format.h"
#include "store/packing.h"
#include "store/page_buffer.h"

namespace qd {

namespace {

// A base record gains its number, its length and column marker 1 in the store.
constexpr std::size_t kBaseRecordGrowth = format::kRecordHeaderSize + 1;
// The few bytes behind the base text that the first allocation adds.
constexpr std::size_t kBaseTextSlack = 2;
using format::kMaxBaseText;
// Base texts are copied in lanes of this many bytes.
constexpr std::size_t kLane = 16;
#if defined(__SSE2__)
// How far ahead of the copy the base text is fetched into the cache. The copy is bound by memory,
// and the processor's own prefetching stops at every 4 KB boundary.
constexpr std::size_t kFetchAhead = 2048;
#endif

#if defined(__SSE2__)
// Bit k is set where byte k of the lane is a unit separator.
unsigned separatorsIn(__m128i lane) {
    const __m128i separator = _mm_set1_epi8(static_cast<char>(format::kUnitSeparator));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(lane, separator)));
}
#endif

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
    StoreBuilder(RecordStore& store, const BaseBlock& block)
        : m_store(store),
          m_block(block),
          m_reserve(std::max<std::size_t>(usableReserve(block.reserve, block.plainSize), 1)),
          // The packed bytes lie in the front room (grown to hold them), which the records fill
          // after the stream has been read.
          m_front(std::max(m_reserve, block.packedSize + 1)) {}

    bool receive(const PackedReader& readPacked) {
        m_store.clear();
        m_store.setCapacity(m_block.plainSize + m_front + kBaseTextSlack);
        return readPacked({m_store.data(), m_block.packedSize});
    }

    std::span<std::uint8_t> baseTextRoom() {
        return {m_store.data() + m_front - 1, m_block.plainSize};
    }

    bool inflateBase() {
        const std::size_t plainSize = m_block.plainSize;
        m_read = m_front - 1;
        m_remaining = plainSize;
        std::uint8_t* text = m_store.data() + m_read;
        // Only a store that receive() laid out for this block has room for its text.
        if (m_store.capacity() != plainSize + m_front + kBaseTextSlack ||
            !unpackBaseText({m_store.data(), m_block.packedSize}, m_block.table,
                            {text, plainSize})) {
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
        std::size_t i = 0;
#if defined(__SSE2__)
        // Records are short: an inline scan beats a call per record.
        for (; i + kLane <= m_remaining; i += kLane) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
            if (const unsigned hits = separatorsIn(bytes); hits != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(hits)) + 1;
            }
        }
#endif
        const auto* end = static_cast<const std::uint8_t*>(
            std::memchr(text + i, format::kUnitSeparator, m_remaining - i));
        return static_cast<std::size_t>(end - text) + 1;
    }

    // Copies the next base text, up to and including its unit separator, to `to` at least a lane
    // in front of it, and gives its length; 0 when the longest record could not hold it. Bytes
    // copied beyond the separator land before the first unread byte.
    std::size_t copyBaseText(std::uint8_t* to) const {
        const std::uint8_t* from = m_store.data() + m_read;
        const std::size_t limit = std::min(m_remaining, kMaxBaseText);
        std::size_t i = 0;
#if defined(__SSE2__)
        _mm_prefetch(reinterpret_cast<const char*>(from + kFetchAhead), _MM_HINT_T0);
        for (; i + kLane <= limit; i += kLane) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), bytes);
            if (const unsigned hits = separatorsIn(bytes); hits != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(hits)) + 1;
            }
        }
#endif
        const auto* end = static_cast<const std::uint8_t*>(
            std::memchr(from + i, format::kUnitSeparator, limit - i));
        if (end == nullptr) {
            return 0;
        }
        const auto length = static_cast<std::size_t>(end - from) + 1;
        std::memmove(to + i, from + i, length - i);
        return length;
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
        if (m_next > format::kMaxRecordNumber) {
            return false;
        }
        // The text itself moves towards the front: only the header and a lane need free room.
        makeRoom(kBaseRecordGrowth + kLane);
        std::uint8_t* record = m_store.data() + m_length;
        const std::size_t textLength = copyBaseText(record + kBaseRecordGrowth);
        if (textLength == 0) {
            return false;
        }
        writeRecordHeader(m_next, textLength + kBaseRecordGrowth);
        record[format::kRecordHeaderSize] = format::kFirstColumnMarker;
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

    // Records are written in front of the unread base text; while there is some, it moves back by
    // the growth step until `room` bytes are free in front of it. Afterwards the store grows by
    // the reserve.
    void makeRoom(std::size_t room) {
        if (m_remaining > 0) {
            while (m_length + room > m_read) {
                const std::size_t step = format::kStoreGrowthStep;
                m_store.setCapacity(m_store.capacity() + step);
                std::uint8_t* data = m_store.data();
                std::memmove(data + m_read + step, data + m_read, m_remaining);
                m_read += step;
            }
        } else if (m_store.capacity() <= m_length + room) {
            m_store.setCapacity(std::max(m_length + m_reserve, m_length + room + 1));
        }
    }

    RecordStore& m_store;
    const BaseBlock& m_block;
    std::size_t m_reserve;
    std::size_t m_front;
    std::size_t m_length = 0;     // store length
    std::size_t m_read = 0;       // index of the first unread base byte
    std::size_t m_remaining = 0;  // unread base bytes
    std::uint32_t m_next = 1;     // number of the next base record
};

}  // namespace

bool receiveBaseBlock(const BaseBlock& block, const PackedReader& readPacked, RecordStore& store) {
    if (!StoreBuilder(store, block).receive(readPacked)) {
        store.clear();
        return false;
    }
    return true;
}

std::span<std::uint8_t> baseTextRoom(const BaseBlock& block, RecordStore& store) {
    return StoreBuilder(store, block).baseTextRoom();
}

bool buildStore(const BaseBlock& block, const ChangeList& changes, RecordStore& store) {
    StoreBuilder builder(store, block);
    if (!builder.inflateBase() || !builder.merge(changes)) {
        store.clear();
        return false;
    }
    builder.finish();
    return true;
}

bool buildStoreWithPagesAhead(const BaseBlock& block, const ChangeList& changes,
                              RecordStore& store) {
    return writeWithPagesAhead(baseTextRoom(block, store),
                               [&] { return buildStore(block, changes, store); });
}

}  // namespace qd
