#include "search/search_pattern.h"

#include <algorithm>
#include <cstdint>

#include "search/pattern_syntax.h"
#include "search/text_match.h"
#include "store/directory.h"
#include "store/format.h"

namespace qd {
namespace {

// A leading '^' turns a term into a prefix term of at most this many characters.
constexpr char kCaret = '^';
constexpr std::size_t kCaretTermLimit = 100;

bool isControl(char c) {
    return static_cast<std::uint8_t>(c) < pattern::kBlank;
}

std::string normalise(std::string_view text, Normalisation normalisation) {
    if (normalisation == Normalisation::LowerOnly) {
        return LowerCyrillic(text);
    }
    return LowerCyrillic(FixKeyboardLayout(text));
}

void appendTerm(std::string& pattern, int column, TermMode mode, std::string_view text) {
    pattern += static_cast<char>(column);
    pattern +=
        static_cast<char>(mode == TermMode::Prefix ? format::kPrefixMode : format::kAnywhereMode);
    pattern += text;
}

// The term of one edit; false when the edit gives none.
bool termOfEdit(const FieldDescriptor& field, std::string text, TermMode& mode,
                std::string& termText) {
    // A control byte inside a term would end it early or pose as a marker.
    std::erase_if(text, isControl);
    std::string_view body = text;
    mode = field.mode;
    if (field.caretRule && body.starts_with(kCaret)) {
        body = body.substr(1, kCaretTermLimit);
        mode = TermMode::Prefix;
    }
    if (body.empty()) {
        return false;
    }
    termText = normalise(body, field.normalisation);
    return true;
}

}  // namespace

std::string buildUniversalPattern(std::string_view line) {
    std::string pattern = LowerCyrillic(FixKeyboardLayout(line));
    // Control bytes only separate words; the unit separator must not end the pattern early.
    std::replace_if(pattern.begin(), pattern.end(), isControl, static_cast<char>(pattern::kBlank));
    pattern += static_cast<char>(format::kUnitSeparator);
    return pattern;
}

DetailedPattern buildDetailedPattern(TableKind table, DetailTexts& texts, const FieldTables& fields,
                                     int numberLength) {
    DetailedPattern result;
    const auto descriptors = fieldDescriptors(table);
    if (IsCompleteNumber(texts[0], numberLength)) {
        for (std::size_t f = 1; f < descriptors.size(); ++f) {
            texts[f].clear();
        }
        result.clearedOtherEdits = true;
    }
    for (std::size_t f = 0; f < descriptors.size(); ++f) {
        TermMode mode{};
        std::string termText;
        if (!texts[f].empty() && termOfEdit(descriptors[f], texts[f], mode, termText)) {
            appendTerm(result.pattern, fields.columnOfField[f], mode, termText);
        }
    }
    result.pattern += static_cast<char>(format::kUnitSeparator);
    return result;
}

std::string stripPattern(std::string_view pattern) {
    std::string stripped;
    stripped.reserve(pattern.size());
    for (const char c : pattern) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b != format::kPrefixMode && b != format::kAnywhereMode && b != pattern::kWordEnd) {
            stripped += c;
        }
    }
    return stripped;
}

}  // namespace qd
