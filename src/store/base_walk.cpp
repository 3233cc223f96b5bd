#include "store/base_walk.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string>

#include "store/format.h"
#include "store/scramble.h"

namespace qd {

namespace {

// Inflated base text is looked at in pieces of this size.
constexpr std::size_t kPiece = std::size_t{256} << 10;

// A base record gains its column marker 1 in the store; the longest base text a record holds.
constexpr std::size_t kMaxBaseText = format::kMaxRecordLength - format::kRecordHeaderSize - 1;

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

bool buildBaseStore(const PackedBase& base, const ChangeList& changes) {
    return buildStoreWithPagesAhead(base.block, changes, *base.store);
}

}  // namespace qd
