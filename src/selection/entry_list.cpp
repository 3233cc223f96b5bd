#include "selection/entry_list.h"

#include <algorithm>

namespace qd {

namespace {

// UTF-8 lead bytes of the two-byte letters that have capitals to fold.
constexpr unsigned char kLatin1Lead = 0xC3;
constexpr unsigned char kCyrillicCapitalLead = 0xD0;
constexpr unsigned char kCyrillicSmallLead = 0xD1;
constexpr unsigned char kMultiplicationSign = 0x97;  // U+00D7 lies among the capitals

// Writes the small letter of a two-byte capital and returns true; false for anything else.
bool foldTwoByteLetter(unsigned char lead, unsigned char next, std::string& out) {
    auto put = [&out](unsigned char a, unsigned char b) {
        out += static_cast<char>(a);
        out += static_cast<char>(b);
        return true;
    };
    if (lead == kLatin1Lead && next >= 0x80 && next <= 0x9E && next != kMultiplicationSign) {
        return put(kLatin1Lead, next + 0x20);  // U+00C0-00DE
    }
    if (lead != kCyrillicCapitalLead) {
        return false;
    }
    if (next >= 0x80 && next <= 0x8F) {
        return put(kCyrillicSmallLead, next + 0x10);  // U+0400-040F to U+0450-045F
    }
    if (next >= 0x90 && next <= 0x9F) {
        return put(kCyrillicCapitalLead, next + 0x20);  // U+0410-041F to U+0430-043F
    }
    if (next >= 0xA0 && next <= 0xAF) {
        return put(kCyrillicSmallLead, next - 0x20);  // U+0420-042F to U+0440-044F
    }
    return false;
}

// Never a byte of UTF-8: put before a Latin letter it moves the letter behind every Cyrillic one.
constexpr char kAfterCyrillic = '\xF5';

// The folded text with Latin letters moved behind the Cyrillic ones, and with "ё" taken for "е"
// when `yoAsYe`.
std::string sortKey(const std::string& text, bool yoAsYe) {
    static const std::string kSmallYo = "ё";
    static const std::string kSmallYe = "е";
    const std::string folded = foldCase(text);
    std::string key;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const auto byte = static_cast<unsigned char>(folded[i]);
        if (yoAsYe && folded.compare(i, kSmallYo.size(), kSmallYo) == 0) {
            key += kSmallYe;
            i += kSmallYo.size() - 1;
        } else if (byte >= 'a' && byte <= 'z') {
            key += kAfterCyrillic;
            key += folded[i];
        } else if (byte == kLatin1Lead && i + 1 < folded.size()) {
            key += kAfterCyrillic;
            key += folded.substr(i++, 2);
        } else {
            key += folded[i];
        }
    }
    return key;
}

}  // namespace

std::string foldCase(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (i + 1 < text.size() &&
            foldTwoByteLetter(byte, static_cast<unsigned char>(text[i + 1]), folded)) {
            ++i;
        } else if (byte >= 'A' && byte <= 'Z') {
            folded += static_cast<char>(byte - 'A' + 'a');
        } else {
            folded += static_cast<char>(byte);
        }
    }
    return folded;
}

// The letters decide first, then "е" before "ё", then small before capital letters.
bool entryLess(const std::string& a, const std::string& b) {
    for (const bool yoAsYe : {true, false}) {
        const std::string keyA = sortKey(a, yoAsYe);
        const std::string keyB = sortKey(b, yoAsYe);
        if (keyA != keyB) {
            return keyA < keyB;
        }
    }
    // Texts that differ in letter case only: every capital has the smaller bytes.
    return b < a;
}

std::optional<std::size_t> findEntry(const std::vector<std::string>& entries,
                                     std::string_view text) {
    if (const auto exact = std::find(entries.begin(), entries.end(), text);
        exact != entries.end()) {
        return static_cast<std::size_t>(exact - entries.begin());
    }
    const std::string folded = foldCase(text);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (foldCase(entries[i]) == folded) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace qd
