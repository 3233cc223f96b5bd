#include "store/base_walk.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "store/format.h"
#include "store/packing.h"
#include "store/page_buffer.h"
#include "store/scramble.h"

namespace qd {

namespace {

// Inflated base text is looked at in pieces of this size.
constexpr std::size_t kPiece = std::size_t{256} << 10;

using format::kMaxBaseText;

// The base texts of a packed block, each up to and including its unit separator.
class BaseTexts {
public:
    BaseTexts(PackedBase& base, std::size_t limit)
        : m_base(base),
          m_packed(base.store->data(), base.block.packedSize),
          m_buffer(kPiece + kMaxBaseText),
          m_limit(limit) {
        scrambleBaseBlock(m_packed, base.block.table);
        m_stream.next_in = m_packed.data();
        m_stream.avail_in = static_cast<uInt>(
            std::min<std::size_t>(m_packed.size(), std::numeric_limits<uInt>::max()));
        m_open = inflateInit(&m_stream) == Z_OK;
    }
    // The packed bytes are left as the file holds them, for a store built from them after all.
    ~BaseTexts() {
        if (m_open) {
            inflateEnd(&m_stream);
        }
        scrambleBaseBlock(m_packed, m_base.block.table);
    }
    BaseTexts(const BaseTexts&) = delete;
    BaseTexts& operator=(const BaseTexts&) = delete;

    // True when the walk ended at the limit.
    bool unfinished() const { return m_unfinished; }

    // The next base text into `text`; false at the end of the base, or with `damaged` set.
    bool next(std::string_view& text, bool& damaged) {
        for (;;) {
            const auto* begin = m_buffer.data() + m_begin;
            const auto* separator = static_cast<const std::uint8_t*>(
                std::memchr(begin, format::kUnitSeparator, m_end - m_begin));
            if (separator != nullptr) {
                const auto length = static_cast<std::size_t>(separator - begin) + 1;
                damaged = length > kMaxBaseText;
                text = {reinterpret_cast<const char*>(begin), length};
                m_begin += length;
                return !damaged;
            }
            if (!m_ended && m_produced >= m_limit) {
                m_unfinished = true;
                return false;
            }
            if (m_ended || m_end - m_begin > kMaxBaseText) {
                // The text ends with a separator, of exactly the size the block gives.
                damaged = m_end != m_begin || m_produced != m_base.block.plainSize;
                return false;
            }
            if (!inflatePiece()) {
                damaged = true;
                return false;
            }
        }
    }

private:
    // Moves what is unread to the front and inflates behind it.
    bool inflatePiece() {
        if (!m_open) {
            return false;
        }
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
        m_stream.next_out = m_buffer.data() + m_end;
        m_stream.avail_out = static_cast<uInt>(m_buffer.size() - m_end);
        const int result = inflate(&m_stream, Z_NO_FLUSH);
        const std::size_t produced = m_buffer.size() - m_end - m_stream.avail_out;
        m_end += produced;
        m_produced += produced;
        m_ended = result == Z_STREAM_END;
        return (result == Z_OK || m_ended) && m_produced <= m_base.block.plainSize &&
               (produced > 0 || m_ended);
    }

    PackedBase& m_base;
    std::span<std::uint8_t> m_packed;  // in the store, in front of where its text would go
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_begin = 0;  // the first unread byte of m_buffer
    std::size_t m_end = 0;    // behind the last inflated byte
    std::size_t m_produced = 0;
    std::size_t m_limit;  // inflated bytes after which the walk ends unfinished
    bool m_unfinished = false;
    bool m_ended = false;
    bool m_open = false;
    z_stream m_stream{};
};

// The walk as StoreBuilder::merge builds the store: base records numbered from 1, a change of
// the same number in the place of its base record, the others in number order between them.
class Walk {
public:
    Walk(PackedBase& base, const RecordVisitor& visit, std::size_t limit)
        : m_texts(base, limit), m_visit(visit) {}

    WalkEnd run(const ChangeList& changes) {
        const bool sound = merge(changes);
        if (!sound) {
            return WalkEnd::Damaged;
        }
        if (m_texts.unfinished()) {
            return WalkEnd::Unfinished;
        }
        return m_going ? WalkEnd::Ended : WalkEnd::Stopped;
    }

private:
    bool merge(const ChangeList& changes) {
        fetch();
        for (const auto& [number, text] : changes.entries()) {
            while (m_going && m_pending && m_next < number) {
                passBase();
            }
            if (m_going && m_pending && m_next == number) {
                skipBase();
            }
            if (!m_going || m_damaged || m_texts.unfinished()) {
                return !m_damaged;
            }
            if (!ChangeList::isDeletion(text)) {
                m_going = m_visit(number, text);
            }
        }
        while (m_going && m_pending) {
            passBase();
        }
        return !m_damaged;
    }

    void fetch() {
        m_pending = m_texts.next(m_text, m_damaged);
        if (m_pending && m_next > format::kMaxRecordNumber) {
            m_damaged = true;  // more records than a number can count
            m_pending = false;
        }
        m_going = m_going && !m_damaged;
    }

    void passBase() {
        m_record.assign(1, static_cast<char>(format::kFirstColumnMarker));
        m_record.append(m_text);
        m_going = m_visit(m_next, m_record);
        if (m_going) {
            skipBase();  // a stopped walk inflates nothing more
        }
    }

    void skipBase() {
        ++m_next;
        fetch();
    }

    BaseTexts m_texts;
    const RecordVisitor& m_visit;
    std::string_view m_text;  // the pending base text
    std::string m_record;
    std::uint32_t m_next = 1;  // the number of the pending base record
    bool m_pending = false;
    bool m_going = true;
    bool m_damaged = false;
};

}  // namespace

WalkEnd walkBaseRecords(PackedBase& base, const ChangeList& changes, const RecordVisitor& visit,
                        std::size_t limit) {
    return Walk(base, visit, limit).run(changes);
}

bool inflateBaseText(const PackedBase& base, std::span<const std::uint8_t>& text) {
    const std::span<std::uint8_t> room = baseTextRoom(base.block, *base.store);
    const bool inflated = writeWithPagesAhead(room, [&] {
        return unpackBaseText({base.store->data(), base.block.packedSize}, base.block.table, room);
    });
    text = room;
    return inflated && (room.empty() || room.back() == format::kUnitSeparator);
}

std::size_t separatorCount(std::span<const std::uint8_t> text) {
    std::size_t count = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    constexpr std::size_t kLane = 16;
    // A lane byte counts up to 255 matches before the lanes are summed.
    constexpr std::size_t kRounds = 255;
    const __m128i separator = _mm_set1_epi8(static_cast<char>(format::kUnitSeparator));
    while (i + kLane <= text.size()) {
        const std::size_t rounds = std::min(kRounds, (text.size() - i) / kLane);
        __m128i lanes = _mm_setzero_si128();
        for (std::size_t r = 0; r < rounds; ++r, i += kLane) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&text[i]));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, separator));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_extract_epi16(sums, 0) + _mm_extract_epi16(sums, 4));
    }
#endif
    return count +
           static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                               text.end(), format::kUnitSeparator));
}

bool baseTextFits(std::span<const std::uint8_t> text) {
    // Every stretch of this many bytes holding a separator keeps each record within the longest
    // (at most twice the stretch); only a file without one is looked at record by record.
    constexpr std::size_t kStretch = kMaxBaseText / 2;
    bool shortRecords = true;
    for (std::size_t at = 0; at < text.size() && shortRecords; at += kStretch) {
        const std::size_t length = std::min(kStretch, text.size() - at);
        shortRecords = std::memchr(text.data() + at, format::kUnitSeparator, length) != nullptr;
    }
    const auto* begin = text.data();
    const auto* end = begin + text.size();
    std::size_t records = 0;
    if (shortRecords) {
        records = separatorCount(text);
    } else {
        for (const auto* at = begin; at != end; ++records) {
            const auto* separator =
                static_cast<const std::uint8_t*>(std::memchr(at, format::kUnitSeparator, end - at));
            if (separator == nullptr || separator - at + 1 > std::ptrdiff_t{kMaxBaseText}) {
                return false;
            }
            at = separator + 1;
        }
    }
    return records <= format::kMaxRecordNumber;
}

}  // namespace qd
