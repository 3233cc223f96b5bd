#pragma once

// Paths to and from the program's text, which is UTF-8 wherever it meets the system: arguments,
// standard streams and messages. On Linux a path is its bytes and both are the identity; on
// Windows a path is UTF-16, and a plain std::string is not read into it as UTF-8 (mingw's run time
// takes it byte by byte, Microsoft's in the ANSI code page), nor always written back as UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace qd {

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace qd
