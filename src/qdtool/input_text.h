#pragma once

// Text that enters a directory from the command line or an input file: UTF-8 that must convert to
// Windows-1251 exactly, since a '?' put in its place would also be the search wildcard.

#include <string>
#include <string_view>

#include "store/cp1251.h"

namespace qd::tool {

// "'☺' (U+263A) has no Windows-1251 character" or "byte \xFF is not UTF-8".
std::string describeUnconvertible(std::string_view utf8, const Unconvertible& failure);

// The Windows-1251 text of an argument; a usage error naming `what` when it does not convert.
std::string cp1251Argument(std::string_view utf8, std::string_view what);

}  // namespace qd::tool
