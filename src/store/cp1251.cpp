/*
 * Converts text between Windows-1251 and UTF-8 one character at a time, with Unicode code points
 * in between. Bytes below 0x80 map to themselves; the rest go through the high-half table, or
 * through its reverse, which is built from it on first use. Both UTF-8 readers share decodeUtf8
 * and exactCp1251 and differ only in what they do on failure: one writes a question mark, the
 * other stops and reports the place.
 */
#include "store/cp1251.h"

#include <array>
#include <optional>
#include <unordered_map>

namespace qd {
namespace {

// Code points of the bytes 0x80..0xFF; U+FFFD marks the one unassigned byte.
constexpr std::array<char32_t, 128> kHighHalf = {
#include "store/cp1251_table.inc"
};

const std::unordered_map<char32_t, std::uint8_t>& reverseTable() {
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
            // The unassigned byte gets no reverse entry, so U+FFFD in the input counts as
            // unconvertible instead of turning into that byte.
            if (kHighHalf[i] != 0xFFFD) {
                map.emplace(kHighHalf[i], static_cast<std::uint8_t>(0x80 + i));
            }
        }
        return map;
    }();
    return table;
}

// Three bytes are the longest form written, which is enough for code points below 0x10000. U+0410
// becomes 0xD0 0x90.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Lowest code point of a sequence of each length, to refuse overlong forms.
constexpr char32_t kLowestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// Returns 0 for bytes that cannot start a sequence: continuation bytes, 0xC0 and 0xC1, which could
// only start overlong forms, and 0xF5 upwards, which would pass U+10FFFF.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF5) {
        return 4;
    }
    return 0;
}

// Decodes one UTF-8 sequence at `i` and advances past it; a malformed one gives nothing and
// advances past the bytes that were read.
std::optional<char32_t> decodeUtf8(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    const int length = sequenceLength(lead);
    if (length <= 1) {
        return length == 1 ? std::optional<char32_t>(lead) : std::nullopt;
    }
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t cp = lead & (0x7F >> length);
    for (int extra = length - 1; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed and is decoded next as a lead. 0xD0
        // followed by the letter A therefore gives one failure and then A.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    if (cp < kLowestOfLength[length] || cp > kLastCodePoint ||
        (cp >= kFirstSurrogate && cp <= kLastSurrogate)) {
        return std::nullopt;
    }
    return cp;
}

std::optional<std::uint8_t> exactCp1251(char32_t ch) {
    if (ch < 0x80) {
        return static_cast<std::uint8_t>(ch);
    }
    const auto& table = reverseTable();
    const auto it = table.find(ch);
    if (it == table.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace

char32_t cp1251ToUnicode(std::uint8_t byte) {
    return byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80u];
}

std::uint8_t unicodeToCp1251(char32_t ch) {
    return exactCp1251(ch).value_or(std::uint8_t{'?'});
}

std::string cp1251ToUtf8(std::string_view cp1251) {
    std::string out;
    out.reserve(cp1251.size() * 2);
    for (const char c : cp1251) {
        appendUtf8(out, cp1251ToUnicode(static_cast<std::uint8_t>(c)));
    }
    return out;
}

std::string utf8ToCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto ch = decodeUtf8(utf8, i);
        out += static_cast<char>(ch ? unicodeToCp1251(*ch) : std::uint8_t{'?'});
    }
    return out;
}

std::optional<std::string> utf8ToCp1251Exact(std::string_view utf8, Unconvertible& failure) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const auto ch = decodeUtf8(utf8, i);
        const auto byte = ch ? exactCp1251(*ch) : std::nullopt;
        if (!byte) {
            // The index has already moved past the failed bytes, so the difference is their count.
            // The character is 0 when the bytes were malformed.
            failure = {start, i - start, !ch, ch.value_or(0)};
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
    }
    return out;
}

}  // namespace qd
