#include "store/base_text_packer.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string_view>

#include "store/format.h"
#include "store/scramble.h"

namespace qd {

namespace {

// Large enough that zlib's per-call overhead vanishes, small enough to stay in cache.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

// One deflate stream whose output grows as needed.
class Deflater {
public:
    Deflater() {
        if (deflateInit(&m_stream, format::kZlibLevel) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void feed(const std::uint8_t* data, std::size_t size) { run(data, size, Z_NO_FLUSH); }
    std::vector<std::uint8_t> finish() {
        run(nullptr, 0, Z_FINISH);
        m_out.resize(m_stream.total_out);
        return std::move(m_out);
    }

private:
    void run(const std::uint8_t* data, std::size_t size, int flush) {
        m_stream.next_in = const_cast<Bytef*>(data);
        m_stream.avail_in = static_cast<uInt>(size);
        while (true) {
            if (m_out.size() == m_stream.total_out) {
                m_out.resize(m_out.size() + std::max(m_out.size(), kChunkSize));
            }
            m_stream.next_out = m_out.data() + m_stream.total_out;
            m_stream.avail_out = static_cast<uInt>(
                std::min<std::size_t>(m_out.size() - m_stream.total_out, UINT_MAX));
            const int result = deflate(&m_stream, flush);
            if (result == Z_STREAM_END ||
                (flush == Z_NO_FLUSH && m_stream.avail_in == 0 && m_stream.avail_out != 0)) {
                return;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                throw std::bad_alloc();
            }
        }
    }

    z_stream m_stream{};
    std::vector<std::uint8_t> m_out;
};

// The record text as the base text holds it: without its leading column marker 1.
std::string_view baseTextOf(std::string_view recordText) {
    if (!recordText.empty() && recordText.front() == char{format::kFirstColumnMarker}) {
        recordText.remove_prefix(1);
    }
    return recordText;
}

}  // namespace

PackedBaseText packStoreAsBaseText(const RecordStore& store, TableKind table) {
    PackedBaseText result;
    Deflater deflater;
    std::vector<std::uint8_t> chunk(kChunkSize);
    std::size_t filled = 0;
    for (std::size_t position = 1;;) {
        const auto record = store.recordAt(position);
        if (!record) {
            break;
        }
        const std::string_view text = baseTextOf(record->text);
        if (filled + text.size() > chunk.size()) {
            deflater.feed(chunk.data(), filled);
            filled = 0;
        }
        std::memcpy(chunk.data() + filled, text.data(), text.size());
        filled += text.size();
        result.plainSize += text.size();
        position += record->length;
    }
    deflater.feed(chunk.data(), filled);
    result.packed = deflater.finish();
    scrambleBaseBlock(result.packed, table);
    return result;
}

}  // namespace qd
