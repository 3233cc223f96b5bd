/*
 * Converts command-line arguments to Windows-1251 and words the messages about text that does not
 * fit it. A failed exact conversion records where the offending bytes lie, and the message is
 * built from that place in the same UTF-8 text. Cells go the other way: cut first, then turned
 * into UTF-8 for quoting.
 */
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
        // Going through uint8_t keeps a negative char from being sign-extended: byte FF prints as
        // \xFF, four characters that fill hex exactly with the terminator.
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
    // The failure must come from converting this same text, since its offset and length index into
    // it.
    const std::string_view bytes = utf8.substr(failure.offset, failure.length);
    // Appended piece by piece: GCC 12 takes a literal + std::string chain for overlapping copies.
    std::string text;
    if (failure.malformed) {
        const bool one = bytes.size() == 1;
        text.append(one ? "byte " : "bytes ").append(hexBytes(bytes));
        return text.append(one ? " is" : " are").append(" not UTF-8");
    }
    text.append("'").append(bytes).append("' (").append(codePoint(failure.character));
    return text.append(") has no Windows-1251 character");
}

std::string quotedCell(std::string_view cp1251) {
    if (cp1251.size() <= kQuotedCharacters) {
        return cp1251ToUtf8(cp1251);
    }
    // Cut before converting: a Windows-1251 character is one byte, so the cut cannot split one.
    return cp1251ToUtf8(cp1251.substr(0, kQuotedCharacters)) + "…";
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
