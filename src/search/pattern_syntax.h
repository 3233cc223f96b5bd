#pragma once

// The pieces that search patterns and record texts are made of, shared by matching, the cache's
// acceptance test and the store scan, so that all three read a pattern the same way.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/format.h"

namespace qd::pattern {

inline constexpr std::uint8_t kWildcard = '?';
inline constexpr std::uint8_t kWordEnd = '$';
// Bytes up to the blank separate the words of a universal pattern and end detailed term texts.
inline constexpr std::uint8_t kBlank = 0x20;
inline constexpr std::uint8_t kFirstCapital = 0xC0;
inline constexpr std::uint8_t kLastCapital = 0xDF;
inline constexpr std::uint8_t kCaseOffset = 0x20;

// Cyrillic capitals become small letters; every other byte stays (Ё included).
constexpr std::uint8_t fold(std::uint8_t b) {
    return b >= kFirstCapital && b <= kLastCapital ? static_cast<std::uint8_t>(b + kCaseOffset) : b;
}

// Bytes before which the word-end mark succeeds: controls, blank, signs 0x21-0x2F and 0x3A-0x40.
constexpr bool isWordEndByte(std::uint8_t b) {
    return b <= 0x2F || (b >= 0x3A && b <= 0x40);
}

// The byte at i; past the end of the view, the unit separator that ends every text.
inline std::uint8_t byteAt(std::string_view text, std::size_t i) {
    return i < text.size() ? static_cast<std::uint8_t>(text[i]) : format::kUnitSeparator;
}

// The next word of a universal pattern at or after p; false at the unit separator.
inline bool nextWord(std::string_view pattern, std::size_t& p, std::string_view& word) {
    while (byteAt(pattern, p) <= kBlank) {
        if (byteAt(pattern, p) == format::kUnitSeparator) {
            return false;
        }
        ++p;
    }
    const std::size_t start = p;
    while (byteAt(pattern, p) > kBlank) {
        ++p;
    }
    word = pattern.substr(start, p - start);
    return true;
}

struct FieldTerm {
    std::uint8_t marker = 0;
    bool prefix = true;
    std::string_view text;
};

// The next field term of a detailed pattern at p; false at the unit separator. A term cut short
// by the unit separator right after its marker has no text and ends the pattern.
inline bool nextTerm(std::string_view pattern, std::size_t& p, FieldTerm& term) {
    term.marker = byteAt(pattern, p);
    if (term.marker == format::kUnitSeparator) {
        return false;
    }
    const std::uint8_t mode = byteAt(pattern, p + 1);
    term.prefix = mode != format::kAnywhereMode;
    if (mode == format::kUnitSeparator) {
        term.text = {};
        p = pattern.size();
        return true;
    }
    const std::size_t start = p + 2;
    std::size_t end = start;
    while (byteAt(pattern, end) >= kBlank) {
        ++end;
    }
    term.text = pattern.substr(start, end - start);
    p = end;
    return true;
}

}  // namespace qd::pattern
