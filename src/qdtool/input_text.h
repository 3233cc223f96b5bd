#pragma once

// Text that enters a directory from the command line or an input file: UTF-8 that must convert to
// Windows-1251 exactly, since a '?' put in its place would also be the search wildcard.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/cp1251.h"

namespace qd::tool {

// A message quotes at most this many characters of a cell, so that a long bad cell is not echoed
// whole.
inline constexpr std::size_t kQuotedCharacters = 60;

// The first kQuotedCharacters characters of a Windows-1251 cell as UTF-8, "…" marking a cut.
std::string quotedCell(std::string_view cp1251);

// "'☺' (U+263A) has no Windows-1251 character" or "byte \xFF is not UTF-8".
std::string describeUnconvertible(std::string_view utf8, const Unconvertible& failure);

// The Windows-1251 text of an argument; a usage error naming `what` when it does not convert.
std::string cp1251Argument(std::string_view utf8, std::string_view what);

}  // namespace qd::tool
