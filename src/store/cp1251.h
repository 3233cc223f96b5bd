#pragma once

// Windows-1251 <-> Unicode, used only where text leaves or enters the program (terminal, window,
// clipboard). Characters that Windows-1251 cannot hold become '?'.

#include <cstdint>
#include <string>
#include <string_view>

namespace qd {

char32_t cp1251ToUnicode(std::uint8_t byte);
// '?' when the character has no Windows-1251 byte.
std::uint8_t unicodeToCp1251(char32_t ch);

std::string cp1251ToUtf8(std::string_view cp1251);
// Invalid UTF-8 sequences become '?' as well.
std::string utf8ToCp1251(std::string_view utf8);

}  // namespace qd
