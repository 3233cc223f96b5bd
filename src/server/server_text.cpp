#include "server/server_text.h"

#include <cstdint>

#include "search/pattern_syntax.h"
#include "store/cp1251.h"
#include "store/format.h"

namespace qd::server {
namespace {

// Succeeds before a byte that ends a word (pattern_syntax.h: isWordEndByte); the text holds no
// NUL, and the end of the text is no such byte for a universal word.
constexpr std::string_view kWordEndAhead = "(?=[\\x01-\\x2f\\x3a-\\x40])";
// The same where the end of the text counts as one, as in a detailed term.
constexpr std::string_view kWordEndOrEndAhead = "(?![^\\x01-\\x2f\\x3a-\\x40])";
// Any run of bytes inside one field.
constexpr std::string_view kWithinField = "[^\\x01-\\x1f]*";

std::string_view withoutUnitSeparator(std::string_view text) {
    if (!text.empty() && static_cast<std::uint8_t>(text.back()) == format::kUnitSeparator) {
        text.remove_suffix(1);
    }
    return text;
}

bool isAsciiAlnum(std::uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// One pattern byte as a literal of the expression: ASCII signs escaped, control bytes as hex.
void appendLiteral(std::string& out, std::uint8_t b) {
    if (b < pattern::kBlank) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[b >> 4];
        out += kHex[b & 0xF];
        out += "(?:)";  // ends the hex digits
    } else if (b < 0x80 && !isAsciiAlnum(b)) {
        out += '\\';
        out += static_cast<char>(b);
    } else {
        out += cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
    }
}

void appendWord(std::string& out, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(word[i]);
        if (b == pattern::kWildcard) {
            out += '.';
        } else if (b == pattern::kWordEnd && i > 0) {
            out += kWordEndAhead;  // a leading '$' is the sign itself
        } else {
            appendLiteral(out, b);
        }
    }
}

void appendTermText(std::string& out, std::string_view text) {
    for (const char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b == pattern::kWildcard) {
            out += '.';
        } else if (b == pattern::kWordEnd) {
            out += kWordEndOrEndAhead;
        } else {
            appendLiteral(out, b);
        }
    }
}

}  // namespace

std::string foldedText(std::string_view recordText) {
    std::string folded(withoutUnitSeparator(recordText));
    for (char& c : folded) {
        c = static_cast<char>(pattern::fold(static_cast<std::uint8_t>(c)));
    }
    return cp1251ToUtf8(folded);
}

std::string universalExpression(std::string_view pattern) {
    std::string expression;
    std::size_t p = 0;
    std::string_view word;
    while (pattern::nextWord(pattern, p, word)) {
        if (!expression.empty()) {
            expression += ".*";
        }
        appendWord(expression, word);
    }
    return expression;
}

std::string universalLike(std::string_view pattern) {
    std::string like = "%";
    std::size_t p = 0;
    std::string_view word;
    while (pattern::nextWord(pattern, p, word)) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(word[i]);
            if (b == pattern::kWildcard) {
                like += '_';
            } else if (b != pattern::kWordEnd || i == 0) {
                if (b == '%' || b == '_' || b == '\\') {
                    like += '\\';
                }
                like += static_cast<char>(b);
            }
        }
        like += '%';
    }
    return cp1251ToUtf8(like);
}

DetailedExpression detailedExpression(std::string_view pattern) {
    // Anchored at the start: each term finds the first marker of its field after the term
    // before, as the core's matching does.
    DetailedExpression result{"^", false};
    std::size_t p = 0;
    pattern::FieldTerm term;
    while (pattern::nextTerm(pattern, p, term)) {
        if (term.marker == 0) {
            return {"^(?!)", false};  // a field without a visible edit matches nothing
        }
        std::string marker;
        appendLiteral(marker, term.marker);
        result.expression += "[^" + marker.substr(0, 4) + "]*" + marker;
        if (!term.prefix) {
            // A wildcard can carry a later start past the field: the core's own matching then
            // decides among all of them.
            const bool wildcard =
                term.text.find(static_cast<char>(pattern::kWildcard)) != std::string_view::npos;
            result.expression += wildcard ? std::string_view(".*") : kWithinField;
            result.recheck = result.recheck || wildcard;
        }
        appendTermText(result.expression, term.text);
    }
    return result;
}

std::string arrayValue(const std::vector<std::string>& elements) {
    std::string value = "{";
    for (const std::string& element : elements) {
        value += value.size() > 1 ? ",\"" : "\"";
        for (const char c : element) {
            if (c == '"' || c == '\\') {
                value += '\\';
            }
            value += c;
        }
        value += '"';
    }
    return value + "}";
}

}  // namespace qd::server
