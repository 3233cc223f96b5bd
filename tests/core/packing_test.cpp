/*
 * Checks packed texts against zlib itself. Sample, random and damaged bytes go through
 * packBaseText or packChangeText, and the result is either read back with the matching unpack
 * function or freed of its scramble or mask and handed to plain uncompress. Base texts need the
 * table kind and an output buffer of the exact plain size, while change texts take a size hint and
 * an upper limit. zlibLevel9 supplies the length that a packed stream may not exceed.
 */
#include "store/packing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "store/format.h"
#include "store/scramble.h"

namespace qd {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// Record-like text of about `size` bytes that compresses moderately.
Bytes sampleText(std::size_t size) {
    std::string text;
    for (std::uint32_t n = 1; text.size() < size; ++n) {
        // The product wraps at 32 bits before the remainder is taken, which scatters the numbers
        // yet keeps them the same on each run: n = 1 gives 35761.
        text += "Subscriber " + std::to_string(n * 2654435761U % 100000) + "\x02Street " +
                std::to_string(n % 97) + "\x1F";
    }
    // The loop ends at or past the wanted size, so this cut may fall in the middle of a record.
    // Size 0 never enters the loop and gives an empty text.
    text.resize(size);
    return bytesOf(text);
}

Bytes zlibLevel9(const Bytes& text) {
    // compress2 reads size as the room in the buffer and writes back the bytes used, hence the
    // second resize. compressBound covers the worst case, so incompressible text that grows still
    // fits.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, text.data(), static_cast<uLong>(text.size()), 9),
              Z_OK);
    packed.resize(size);
    return packed;
}

TEST(PackingTest, BaseTextRoundTripsForBothTables) {
    for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        for (const std::size_t size : {0, 1, 13, 5000, 300000}) {
            SCOPED_TRACE(size);
            const Bytes text = sampleText(size);
            Bytes packed = packBaseText(text, table);
            Bytes plain(size);
            ASSERT_TRUE(unpackBaseText(packed, table, plain));
            EXPECT_EQ(plain, text);
        }
    }
}

// What any zlib makes of a stream: the text, or nothing when it is not exactly one stream.
std::optional<Bytes> zlibInflate(const Bytes& packed, std::size_t plainSize) {
    // The spare byte lets a stream that yields one byte too many come back longer than the text,
    // so that the comparison fails. It also keeps the buffer from being empty when plainSize is 0.
    Bytes plain(plainSize + 1);
    uLongf size = plain.size();
    if (uncompress(plain.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) {
        return std::nullopt;
    }
    plain.resize(size);
    return plain;
}

// Short, long, repetitive and incompressible texts, on both sides of the size up to which zlib
// is asked as well.
TEST(PackingTest, StreamsAreZlibStreamsNoLongerThanLevel9UnderScrambleAndMask) {
    // The standard fixes the sequence of mt19937 for a given seed, so a failure here can be
    // repeated.
    std::mt19937 rng(3);
    Bytes noise(5000);
    for (std::uint8_t& b : noise) {
        b = static_cast<std::uint8_t>(rng());
    }
    Bytes runs(300000, 'x');
    // Steps of 1 to 100 bytes leave runs of at most 99 untouched x between the random bytes.
    for (std::size_t i = 0; i < runs.size(); i += 1 + rng() % 100) {
        runs[i] = static_cast<std::uint8_t>(rng());
    }
    const Bytes texts[] = {
        {},   bytesOf("00000\x02\x03\x04\x05\x06\x07\x08\x1F"), sampleText(20000), noise,
        runs, sampleText(format::kZlibComparisonLimit + 200000)};
    for (const Bytes& text : texts) {
        SCOPED_TRACE(text.size());
        for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
            Bytes packed = packBaseText(text, table);
            EXPECT_LE(packed.size(), zlibLevel9(text).size());
            // Scrambling a packed block once more takes the scramble off, which leaves the stream
            // that plain uncompress can read. maskChangeStream below undoes the mask of a change
            // text in the same way.
            scrambleBaseBlock(packed, table);
            EXPECT_EQ(zlibInflate(packed, text.size()), text);
        }
        Bytes change = packChangeText(std::string(text.begin(), text.end()));
        EXPECT_LE(change.size(), zlibLevel9(text).size());
        maskChangeStream(change);
        EXPECT_EQ(zlibInflate(change, text.size()), text);
    }
}

TEST(PackingTest, ShortStreamsStayPlainZlib) {
    // A residential stream of 21..96 bytes has stride zero and is left unscrambled; a change
    // stream of up to 20 bytes has no masked byte.
    const Bytes text = sampleText(60);
    for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        const Bytes packed = packBaseText(text, table);
        // These bounds hold the sample inside the range named above. If a change to the packer
        // moves the length out of 21..96, the sample has to be resized, or the unscrambled case is
        // no longer what is tested.
        ASSERT_GT(packed.size(), 20U);
        ASSERT_LE(packed.size(), 96U);
        EXPECT_EQ(zlibInflate(packed, text.size()), text);
    }
    // The 17 bytes are split into two literals because a hex escape takes all hex digits that
    // follow it, so \x1E would swallow the zeros of the second number.
    const Bytes tiny = bytesOf(
        "0000001\x1F\x1E"
        "0000001\x1F");
    const Bytes packed = packChangeText(std::string(tiny.begin(), tiny.end()));
    ASSERT_LE(packed.size(), 20U);
    EXPECT_EQ(zlibInflate(packed, tiny.size()), tiny);
}

TEST(PackingTest, UnpackBaseTextNeedsExactlyThePlainSize) {
    const Bytes text = sampleText(5000);
    const Bytes packed = packBaseText(text, TableKind::Residential);
    Bytes truncated(packed.begin(), packed.end() - 1);
    Bytes withTrailing = packed;
    withTrailing.insert(withTrailing.end(), {1, 2, 3});
    Bytes garbage = packed;
    // The first two bytes stay as packed and every third byte from there on is altered, which
    // spreads the damage over the whole block.
    for (std::size_t i = 2; i < garbage.size(); i += 3) {
        garbage[i] ^= 0x5A;
    }
    struct Case {
        const char* name;
        Bytes packed;
        std::size_t plainSize;
        bool ok;
    };
    const Case cases[] = {
        {"exact", packed, text.size(), true},
        {"trailing bytes ignored", withTrailing, text.size(), true},
        {"stream yields more", packed, text.size() - 1, false},
        {"stream ends early", packed, text.size() + 1, false},
        {"truncated", truncated, text.size(), false},
        {"garbage", garbage, text.size(), false},
        {"empty input", {}, text.size(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes input = c.packed;
        // The size of the buffer is the plain size the reader is held to: for the 5000-byte text,
        // 4999 and 5001 both fail.
        Bytes out(c.plainSize);
        EXPECT_EQ(unpackBaseText(input, TableKind::Residential, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, text);
        }
    }
}

TEST(PackingTest, ChangeTextRoundTripsWhateverTheSizeHint) {
    const Bytes sample = sampleText(200000);
    const std::string text(sample.begin(), sample.end());
    const Bytes packed = packChangeText(text);
    // The hint may be absent, far too small, exact or absurdly large without changing the result.
    // The bound that counts is the limit passed as the last argument.
    for (const std::uint32_t hint : {0U, 1U, 200000U, 0xFFFFFFFFU}) {
        SCOPED_TRACE(hint);
        Bytes region = packed;
        std::string out;
        ASSERT_TRUE(unpackChangeText(region, hint, out, format::kMaxChangeText));
        EXPECT_EQ(out, text);
    }
}

TEST(PackingTest, ChangeMaskCoversTrailingBytes) {
    const Bytes sample = sampleText(3000);
    const std::string text(sample.begin(), sample.end());
    Bytes region = packChangeText(text);
    // A writer that leaves bytes behind the stream: the reader unmasks them too and ignores them.
    region.insert(region.end(), 40, 0xEE);
    std::string out;
    ASSERT_TRUE(unpackChangeText(region, 3000, out, format::kMaxChangeText));
    EXPECT_EQ(out, text);
}

TEST(PackingTest, UnpackChangeTextRejectsDamage) {
    const std::string text(100000, 'x');
    const Bytes packed = packChangeText(text);
    struct Case {
        const char* name;
        Bytes region;
        std::size_t limit;
    };
    const Case cases[] = {
        {"beyond the limit", packed, text.size() - 1},
        {"truncated", Bytes(packed.begin(), packed.end() - 1), format::kMaxChangeText},
        {"not zlib", Bytes(64, 0x33), format::kMaxChangeText},
        {"empty", {}, format::kMaxChangeText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes region = c.region;
        std::string out;
        EXPECT_FALSE(unpackChangeText(region, 100000, out, c.limit));
    }
    // The limit is inclusive: 100000 bytes pass with a limit of 100000, while the first case above
    // fails with 99999.
    Bytes region = packed;
    std::string out;
    EXPECT_TRUE(unpackChangeText(region, 0, out, text.size()));
}

}  // namespace
}  // namespace qd
