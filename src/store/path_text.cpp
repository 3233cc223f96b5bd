/*
 * Converts between UTF-8 text and paths, by way of char8_t strings on Windows and directly
 * elsewhere.
 */
#include "store/path_text.h"

namespace qd {

std::filesystem::path pathFromUtf8(std::string_view text) {
#ifdef _WIN32
    // The char8_t element type makes the constructor read UTF-8.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::string utf8FromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

}  // namespace qd
