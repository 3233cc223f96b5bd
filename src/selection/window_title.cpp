/*
 * Builds the main window's title from Windows-1251 header texts. Both are trimmed of joining
 * marks, the application title is cut from the end of the caption, and the parts are put together
 * again in a fixed order. Cutting and comparing work on single bytes, so they come before the
 * conversion to UTF-8.
 */
#include "selection/window_title.h"

#include <cstdint>

#include "search/text_match.h"
#include "store/cp1251.h"

namespace qd {
namespace {

constexpr std::string_view kSeparator = " — ";

// Blanks, control bytes and the dashes and marks that join a name to the words after it.
bool isJoiner(char ch) {
    // Unsigned, because where char is signed a Cyrillic byte is negative and would pass the test
    // for 0x20 and below.
    const auto byte = static_cast<std::uint8_t>(ch);
    return byte <= 0x20 || byte == 0x96 || byte == 0x97 || ch == '-' || ch == ',' || ch == ':' ||
           ch == '|';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isJoiner(text.back())) {
        text.remove_suffix(1);
    }
    while (!text.empty() && isJoiner(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string folded(std::string_view text) {
    std::string lowered = LowerCyrillic(text);
    for (char& ch : lowered) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return lowered;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
    // The sizes are compared first; for a text shorter than the tail the offset would wrap round.
    return text.size() >= tail.size() &&
           folded(text.substr(text.size() - tail.size())) == folded(tail);
}

std::string_view fileNamePart(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

WindowTitle mainWindowTitle(std::string_view caption, std::string_view applicationTitle,
                            std::string_view directoryName, std::string_view readOnlyNote) {
    const std::string_view application = trimmed(applicationTitle);
    std::string_view name = trimmed(caption);
    if (!application.empty() && endsWithIgnoringCase(name, application)) {
        // The second trim takes the dash off: «Демоград — телефонный справочник» with the
        // application title «Телефонный справочник» leaves «Демоград». A caption equal to the
        // application title leaves nothing, and the directory name steps in below.
        name = trimmed(name.substr(0, name.size() - application.size()));
    }
    WindowTitle result;
    result.displayName = cp1251ToUtf8(application);
    result.title = name.empty() ? std::string(fileNamePart(directoryName)) : cp1251ToUtf8(name);
    result.title += "[*]";
    if (!readOnlyNote.empty()) {
        result.title += " (" + std::string(readOnlyNote) + ")";
    }
    if (!application.empty()) {
        result.title += std::string(kSeparator) + result.displayName;
    }
    return result;
}

}  // namespace qd
