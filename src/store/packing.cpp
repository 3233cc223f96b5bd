#include "store/packing.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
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
    std::vector<std::uint8_t> packed = deflateWhole(text.data(), text.size());
    scrambleBaseBlock(packed, table);
    return packed;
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
