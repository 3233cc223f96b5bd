#include "store/cp1251.h"

#include <array>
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
            if (kHighHalf[i] != 0xFFFD) {
                map.emplace(kHighHalf[i], static_cast<std::uint8_t>(0x80 + i));
            }
        }
        return map;
    }();
    return table;
}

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

// Decodes one UTF-8 sequence at `i`; returns U+FFFD for a malformed one and advances past it.
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    if (lead < 0x80) {
        return lead;
    }
    int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
    if (extra < 0 || lead >= 0xF5) {
        return 0xFFFD;
    }
    char32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

char32_t cp1251ToUnicode(std::uint8_t byte) {
    return byte < 0x80 ? char32_t{byte} : kHighHalf[byte - 0x80u];
}

std::uint8_t unicodeToCp1251(char32_t ch) {
    if (ch < 0x80) {
        return static_cast<std::uint8_t>(ch);
    }
    const auto& table = reverseTable();
    const auto it = table.find(ch);
    return it == table.end() ? std::uint8_t{'?'} : it->second;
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
        out += static_cast<char>(unicodeToCp1251(decodeUtf8(utf8, i)));
    }
    return out;
}

}  // namespace qd
