#pragma once

// Windows-1251 <-> Unicode, used only where text leaves or enters the program (terminal, window,
// clipboard). The plain conversions turn characters that Windows-1251 cannot hold into '?'; the
// exact one refuses them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd {

char32_t cp1251ToUnicode(std::uint8_t byte);
// '?' when the character has no Windows-1251 byte.
std::uint8_t unicodeToCp1251(char32_t ch);

std::string cp1251ToUtf8(std::string_view cp1251);
// Invalid UTF-8 sequences become '?' as well.
std::string utf8ToCp1251(std::string_view utf8);

// Where an exact conversion stopped: the bytes of the first sequence that is not UTF-8, or of the
// first character that Windows-1251 cannot hold.
struct Unconvertible {
    std::size_t offset = 0;
    std::size_t length = 0;
    bool malformed = false;  // not UTF-8; otherwise `character` lacks a Windows-1251 byte
    char32_t character = 0;
};

// Converts every character, or fails at the first one that cannot be converted.
std::optional<std::string> utf8ToCp1251Exact(std::string_view utf8, Unconvertible& failure);

}  // namespace qd
