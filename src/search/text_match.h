#pragma once

// The pure text operations that every search rests on. All work on Windows-1251 bytes and
// compare byte values; nothing depends on the system locale.

#include <string>
#include <string_view>

namespace qd {

enum class SearchMode { Universal, Detailed };

// Cyrillic capitals 0xC0-0xDF become small letters; every other byte stays.
std::string LowerCyrillic(std::string_view text);

// Corrects text typed with the Latin layout instead of the Russian one.
std::string FixKeyboardLayout(std::string_view text);

// True when the text, trimmed of blanks and control bytes, is a subscriber number of exactly
// numberLength digits written without sign or leading zero.
bool IsCompleteNumber(std::string_view text, int numberLength);

// True when the record text satisfies the search pattern. The record text may lack its unit
// separator: its end then counts as one. Reads nothing outside either view.
bool MatchRecord(std::string_view pattern, std::string_view recordText, SearchMode mode);

}  // namespace qd
