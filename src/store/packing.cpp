#include "store/packing.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "store/format.h"
#include "store/scramble.h"

namespace qd {

namespace {

// First buffer for a change text whose size hint is outside input: never more than the stream
// could yield at deflate's best ratio, and never huge.
constexpr std::size_t kMaxInitialChangeBuffer = std::size_t{64} << 20;
constexpr std::size_t kMinChangeBuffer = 256;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One libdeflate zlib stream of the whole text, `out` sized to it. Its pages are written only as
// far as the stream goes, so a huge-page buffer costs nothing for the room the bound adds.
template <class Buffer>
void libdeflateStream(std::span<const std::uint8_t> text, int level, Buffer& out) {
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(level));
    if (!compressor) {
        throw std::bad_alloc();
    }
    out.resize(libdeflate_zlib_compress_bound(compressor.get(), text.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), text.data(), text.size(),
                                                      out.data(), out.size());
    if (size == 0) {
        throw std::bad_alloc();  // cannot happen within the bound
    }
    out.resize(size);
}

template <class Buffer>
void zlibStream(std::span<const std::uint8_t> text, Buffer& out) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    out.resize(size);
    if (compress2(out.data(), &size, text.data(), static_cast<uLong>(text.size()),
                  format::kZlibLevel) != Z_OK) {
        throw std::bad_alloc();
    }
    out.resize(size);
}

std::vector<std::uint8_t> spreadSample(std::span<const std::uint8_t> text) {
    const std::size_t stride = text.size() / format::kCompressionSamplePieces;
    std::vector<std::uint8_t> sample;
    for (std::size_t piece = 0; piece < format::kCompressionSamplePieces; ++piece) {
        const auto bytes =
            text.subspan(piece * stride, std::min(stride, format::kCompressionSamplePiece));
        sample.insert(sample.end(), bytes.begin(), bytes.end());
    }
    return sample;
}

// The first libdeflate level that beats zlib level 9 on a sample of the text by the margin; 0
// when none does.
int levelForLargeText(std::span<const std::uint8_t> text) {
    const std::vector<std::uint8_t> sample = spreadSample(text);
    std::vector<std::uint8_t> packed;
    zlibStream(sample, packed);
    const double zlibSize = static_cast<double>(packed.size());
    for (const int level : format::kCompressionLevels) {
        libdeflateStream(sample, level, packed);
        if (static_cast<double>(packed.size()) <= zlibSize * format::kCompressionSampleMargin) {
            return level;
        }
    }
    return 0;
}

// The zlib stream of the text, never longer than zlib level 9 would write.
template <class Buffer>
void deflateWhole(std::span<const std::uint8_t> text, Buffer& out) {
    if (text.size() > format::kZlibComparisonLimit) {
        const int level = levelForLargeText(text);
        level != 0 ? libdeflateStream(text, level, out) : zlibStream(text, out);
        return;
    }
    libdeflateStream(text, format::kCompressionLevels[0], out);
    std::vector<std::uint8_t> zlib;
    zlibStream(text, zlib);
    if (zlib.size() < out.size()) {
        out.resize(zlib.size());
        std::memcpy(out.data(), zlib.data(), zlib.size());
    }
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

Decompressor newDecompressor() {
    Decompressor decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) {
        throw std::bad_alloc();
    }
    return decompressor;
}

}  // namespace

std::vector<std::uint8_t> packBaseText(std::span<const std::uint8_t> text, TableKind table) {
    std::vector<std::uint8_t> packed;
    deflateWhole(text, packed);
    scrambleBaseBlock(packed, table);
    return packed;
}

void packBaseText(std::span<const std::uint8_t> text, TableKind table, PageBuffer& packed) {
    deflateWhole(text, packed);
    scrambleBaseBlock({packed.data(), packed.size()}, table);
}

bool unpackBaseText(std::span<std::uint8_t> packed, TableKind table, std::span<std::uint8_t> out) {
    scrambleBaseBlock(packed, table);
    std::uint8_t spare = 0;
    // Without an actual-size result, anything but exactly out.size() bytes is an error.
    return libdeflate_zlib_decompress(newDecompressor().get(), packed.data(), packed.size(),
                                      out.empty() ? &spare : out.data(), out.size(),
                                      nullptr) == LIBDEFLATE_SUCCESS;
}

std::vector<std::uint8_t> packChangeText(std::string_view text) {
    std::vector<std::uint8_t> packed;
    deflateWhole({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, packed);
    maskChangeStream(packed);
    return packed;
}

void packChangeText(std::string_view text, PageBuffer& packed) {
    deflateWhole({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, packed);
    maskChangeStream({packed.data(), packed.size()});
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
    const Decompressor decompressor = newDecompressor();
    while (true) {
        out.resize(std::min(capacity, hardCap));
        std::size_t length = 0;
        const libdeflate_result result = libdeflate_zlib_decompress(
            decompressor.get(), region.data(), region.size(), out.data(), out.size(), &length);
        if (result == LIBDEFLATE_SUCCESS && length <= limit) {
            out.resize(length);
            return true;
        }
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || out.size() == hardCap) {
            out.clear();
            return false;
        }
        capacity = out.size() > SIZE_MAX / 2 ? SIZE_MAX : out.size() * 2;
    }
}

}  // namespace qd
