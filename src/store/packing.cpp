#include "store/packing.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>

#include "store/format.h"
#include "store/scramble.h"

namespace qd {

namespace {

// First buffer for a change text whose size hint is outside input: never more than the stream
// could yield at deflate's best ratio, and never huge.
constexpr std::size_t kMaxInitialChangeBuffer = std::size_t{64} << 20;
constexpr std::size_t kMinChangeBuffer = 256;

// zlib counts in uInt; feed larger spans in pieces.
constexpr std::size_t kMaxZlibChunk = UINT_MAX;

std::vector<std::uint8_t> deflateWhole(const std::uint8_t* data, std::size_t size) {
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<std::uint8_t> packed(packedSize);
    const int result =
        compress2(packed.data(), &packedSize, data, static_cast<uLong>(size), format::kZlibLevel);
    if (result != Z_OK) {
        throw std::bad_alloc();
    }
    packed.resize(packedSize);
    return packed;
}

// One inflate stream over a whole input span; the output is handed in piece by piece.
class Inflater {
public:
    explicit Inflater(std::span<const std::uint8_t> input) : m_input(input) {
        m_ok = inflateInit(&m_stream) == Z_OK;
    }
    ~Inflater() {
        if (m_ok) {
            inflateEnd(&m_stream);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    enum class Step { Full, End, Damaged };

    // Inflates into `out` until it is full, the stream ends or the stream is damaged (which
    // includes running out of input before the end). Sets `written` to the bytes produced.
    Step inflateInto(std::uint8_t* out, std::size_t size, std::size_t& written) {
        written = 0;
        if (!m_ok) {
            return Step::Damaged;
        }
        while (true) {
            refillInput();
            const std::size_t piece = std::min(size - written, kMaxZlibChunk);
            m_stream.next_out = out + written;
            m_stream.avail_out = static_cast<uInt>(piece);
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            written += piece - m_stream.avail_out;
            if (result == Z_STREAM_END) {
                return Step::End;
            }
            if (result != Z_OK && result != Z_BUF_ERROR) {
                return Step::Damaged;
            }
            if (written == size) {
                return Step::Full;
            }
            if (m_stream.avail_in == 0 && m_consumed == m_input.size()) {
                return Step::Damaged;
            }
        }
    }

private:
    void refillInput() {
        if (m_stream.avail_in != 0 || m_consumed == m_input.size()) {
            return;
        }
        const std::size_t piece = std::min(m_input.size() - m_consumed, kMaxZlibChunk);
        m_stream.next_in = const_cast<Bytef*>(m_input.data() + m_consumed);
        m_stream.avail_in = static_cast<uInt>(piece);
        m_consumed += piece;
    }

    std::span<const std::uint8_t> m_input;
    std::size_t m_consumed = 0;
    z_stream m_stream{};
    bool m_ok = false;
};

}  // namespace

std::vector<std::uint8_t> packBaseText(std::span<const std::uint8_t> text, TableKind table) {
    std::vector<std::uint8_t> packed = deflateWhole(text.data(), text.size());
    scrambleBaseBlock(packed, table);
    return packed;
}

bool unpackBaseText(std::span<std::uint8_t> packed, TableKind table, std::span<std::uint8_t> out) {
    scrambleBaseBlock(packed, table);
    Inflater inflater(packed);
    std::uint8_t spare = 0;
    std::size_t written = 0;
    Inflater::Step step =
        inflater.inflateInto(out.empty() ? &spare : out.data(), out.size(), written);
    if (step == Inflater::Step::Full) {
        // The buffer is full; only the end of the stream may follow, no further byte.
        step = inflater.inflateInto(&spare, 1, written);
        return step == Inflater::Step::End && written == 0;
    }
    return step == Inflater::Step::End && written == out.size();
}

std::vector<std::uint8_t> packChangeText(std::string_view text) {
    std::vector<std::uint8_t> packed =
        deflateWhole(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    maskChangeStream(packed);
    return packed;
}

bool unpackChangeText(std::span<std::uint8_t> region, std::uint32_t sizeHint, std::string& out,
                      std::size_t limit) {
    maskChangeStream(region);
    const std::size_t ceiling = region.size() > SIZE_MAX / format::kMaxDeflateRatio
                                    ? SIZE_MAX
                                    : region.size() * format::kMaxDeflateRatio;
    std::size_t capacity = std::min({std::size_t{sizeHint}, ceiling, kMaxInitialChangeBuffer});
    capacity = std::max(capacity, kMinChangeBuffer);

    // One byte beyond the limit tells a stream that exceeds it.
    const std::size_t hardCap = limit < SIZE_MAX ? limit + 1 : limit;
    Inflater inflater(region);
    std::size_t length = 0;
    out.clear();
    while (true) {
        out.resize(std::min(capacity, hardCap));
        std::size_t written = 0;
        const Inflater::Step step = inflater.inflateInto(
            reinterpret_cast<std::uint8_t*>(out.data()) + length, out.size() - length, written);
        length += written;
        if (step == Inflater::Step::Damaged || length > limit) {
            out.clear();
            return false;
        }
        if (step == Inflater::Step::End) {
            out.resize(length);
            return true;
        }
        capacity = out.size() > SIZE_MAX / 2 ? SIZE_MAX : out.size() * 2;
    }
}

}  // namespace qd
