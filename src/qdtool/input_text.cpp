#include "qdtool/input_text.h"

#include <cstdint>
#include <cstdio>

#include "qdtool/command_support.h"

namespace qd::tool {

namespace {

std::string hexBytes(std::string_view bytes) {
    std::string text;
    for (const char byte : bytes) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X",
                      static_cast<unsigned>(static_cast<std::uint8_t>(byte)));
        text += hex;
    }
    return text;
}

std::string codePoint(char32_t character) {
    char text[12];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
    return text;
}

}  // namespace

std::string describeUnconvertible(std::string_view utf8, const Unconvertible& failure) {
    const std::string_view bytes = utf8.substr(failure.offset, failure.length);
    if (failure.malformed) {
        return (bytes.size() == 1 ? "byte " : "bytes ") + hexBytes(bytes) +
               (bytes.size() == 1 ? " is" : " are") + " not UTF-8";
    }
    return "'" + std::string(bytes) + "' (" + codePoint(failure.character) +
           ") has no Windows-1251 character";
}

std::string cp1251Argument(std::string_view utf8, std::string_view what) {
    Unconvertible failure;
    auto text = utf8ToCp1251Exact(utf8, failure);
    if (!text) {
        throw UsageError(std::string(what) + ": " + describeUnconvertible(utf8, failure));
    }
    return std::move(*text);
}

}  // namespace qd::tool
