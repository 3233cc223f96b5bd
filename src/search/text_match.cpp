#include "search/text_match.h"

#include <array>
#include <cstdint>
#include <string>

#include "search/pattern_syntax.h"

namespace qd {
namespace {

using pattern::byteAt;
using pattern::fold;
using pattern::isWordEndByte;
using pattern::kWildcard;
using pattern::kWordEnd;
constexpr std::uint8_t kUnitSeparator = format::kUnitSeparator;

// Keys of the Latin layout and the letters the same keys give in the Russian layout.
constexpr std::string_view kLatinKeys =
    "QWERTYUIOP{}qwertyuiop[]ASDFGHJKL:\"asdfghjkl;'ZXCVBNM<>zxcvbnm,.";
constexpr std::string_view kCyrillicKeys =
    "\xC9\xD6\xD3\xCA\xC5\xCD\xC3\xD8\xD9\xC7\xD5\xDA\xE9\xF6\xF3\xEA\xE5\xED\xE3\xF8\xF9\xE7\xF5"
    "\xFA\xD4\xDB\xC2\xC0\xCF\xD0\xCE\xCB\xC4\xC6\xDD\xF4\xFB\xE2\xE0\xEF\xF0\xEE\xEB\xE4\xE6\xFD"
    "\xDF\xD7\xD1\xCC\xC8\xD2\xDC\xC1\xDE\xFF\xF7\xF1\xEC\xE8\xF2\xFC\xE1\xFE";
static_assert(kLatinKeys.size() == 64 && kCyrillicKeys.size() == 64);

// Ґ ґ І і Ї ї Є є: letters of the Ukrainian layout that have no Russian counterpart.
constexpr std::string_view kUkrainianLetters = "\xA5\xB4\xB2\xB3\xAF\xBF\xAA\xBA";

constexpr std::array<std::uint8_t, 256> buildLayoutMap() {
    std::array<std::uint8_t, 256> map{};
    for (std::size_t b = 0; b < map.size(); ++b) {
        map[b] = static_cast<std::uint8_t>(b);
    }
    for (std::size_t i = 0; i < kLatinKeys.size(); ++i) {
        map[static_cast<std::uint8_t>(kLatinKeys[i])] = static_cast<std::uint8_t>(kCyrillicKeys[i]);
    }
    return map;
}
constexpr std::array<std::uint8_t, 256> kLayoutMap = buildLayoutMap();

bool isLatinLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

enum class Compare { Matched, Mismatch, ReachedEnd };

// The bytes of a universal word after its first, from text position t on; t ends after the last
// byte taken.
Compare compareWordTail(std::string_view tail, std::string_view text, std::size_t& t) {
    for (const char q : tail) {
        const std::uint8_t c = byteAt(text, t);
        if (c == kUnitSeparator) {
            return Compare::ReachedEnd;
        }
        const auto pc = static_cast<std::uint8_t>(q);
        if (pc == kWordEnd) {
            if (!isWordEndByte(c)) {
                return Compare::Mismatch;
            }
        } else if (pc == kWildcard || fold(c) == pc) {
            ++t;
        } else {
            return Compare::Mismatch;
        }
    }
    return Compare::Matched;
}

// Finds the word in the text from t on; t ends after the bytes it took.
bool findWord(std::string_view word, std::string_view text, std::size_t& t) {
    const auto first = static_cast<std::uint8_t>(word.front());
    for (std::size_t candidate = t;; ++candidate) {
        const std::uint8_t c = byteAt(text, candidate);
        if (c == kUnitSeparator) {
            return false;
        }
        if (first != kWildcard && fold(c) != first) {
            continue;
        }
        std::size_t end = candidate + 1;
        const Compare result = compareWordTail(word.substr(1), text, end);
        if (result == Compare::Matched) {
            t = end;
            return true;
        }
        if (result == Compare::ReachedEnd) {
            return false;  // every later start reaches the end sooner
        }
    }
}

bool matchUniversal(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::string_view word;
    while (pattern::nextWord(pattern, p, word)) {
        if (!findWord(word, text, t)) {
            return false;
        }
    }
    return true;
}

// Compares a term text from text position t on; on failure `failed` is the text byte that failed.
bool compareTermText(std::string_view term, std::string_view text, std::size_t& t,
                     std::uint8_t& failed) {
    for (const char q : term) {
        const std::uint8_t c = byteAt(text, t);
        const auto pc = static_cast<std::uint8_t>(q);
        bool ok = false;
        if (pc == kWordEnd) {
            ok = isWordEndByte(c);
        } else if (pc == kWildcard) {
            ok = c != kUnitSeparator;
            t += ok ? 1 : 0;
        } else {
            ok = fold(c) == pc;
            t += ok ? 1 : 0;
        }
        if (!ok) {
            failed = c;
            return false;
        }
    }
    return true;
}

// Finds the term's field from t on and matches its text there; t ends after the bytes taken.
bool matchTerm(const pattern::FieldTerm& term, std::string_view text, std::size_t& t) {
    if (term.marker == 0) {
        return false;  // the field has no visible edit
    }
    for (std::uint8_t c = byteAt(text, t); c != term.marker; c = byteAt(text, ++t)) {
        if (c == kUnitSeparator) {
            return false;
        }
    }
    for (std::size_t start = t + 1;; ++start) {
        std::size_t end = start;
        std::uint8_t failed = 0;
        if (compareTermText(term.text, text, end, failed)) {
            t = end;
            return true;
        }
        if (term.prefix || failed < pattern::kBlank) {
            return false;
        }
    }
}

bool matchDetailed(std::string_view pattern, std::string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    pattern::FieldTerm term;
    while (pattern::nextTerm(pattern, p, term)) {
        if (!matchTerm(term, text, t)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string LowerCyrillic(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        c = static_cast<char>(fold(static_cast<std::uint8_t>(c)));
    }
    return lowered;
}

std::string FixKeyboardLayout(std::string_view text) {
    std::string fixed(text);
    bool hasLatin = false;
    for (char& c : fixed) {
        if (isLatinLetter(c)) {
            hasLatin = true;
            break;
        }
        if (kUkrainianLetters.find(c) != std::string_view::npos) {
            c = static_cast<char>(kWildcard);
        }
    }
    if (hasLatin) {
        for (char& c : fixed) {
            c = static_cast<char>(kLayoutMap[static_cast<std::uint8_t>(c)]);
        }
    }
    return fixed;
}

bool IsCompleteNumber(std::string_view text, int numberLength) {
    while (!text.empty() && static_cast<std::uint8_t>(text.front()) <= pattern::kBlank) {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<std::uint8_t>(text.back()) <= pattern::kBlank) {
        text.remove_suffix(1);
    }
    if (numberLength <= 0 || text.size() != static_cast<std::size_t>(numberLength)) {
        return false;
    }
    const bool negative = text.front() == '-';
    std::string_view digits = text;
    if (negative || text.front() == '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return false;
    }
    // Read as a signed 32-bit integer; anything beyond that range is not a number.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
        if (value > kLimit) {
            return false;
        }
    }
    if (!negative && value == kLimit) {
        return false;
    }
    const std::string written = std::to_string(negative ? -value : value);
    return written.size() == static_cast<std::size_t>(numberLength);
}

bool MatchRecord(std::string_view pattern, std::string_view recordText, SearchMode mode) {
    return mode == SearchMode::Universal ? matchUniversal(pattern, recordText)
                                         : matchDetailed(pattern, recordText);
}

}  // namespace qd
