#pragma once

// Paths to and from the program's text, which is UTF-8 wherever it meets the system: arguments,
// standard streams and messages. On Linux a path is its bytes and both are the identity; on
// Windows a path is UTF-16, which a plain std::string would be read into as the ANSI code page.

#include <filesystem>
#include <string>
#include <string_view>

namespace qd {

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace qd
