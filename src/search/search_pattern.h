#pragma once

// Search patterns built from what the user typed: the universal search line, or the detail-search
// edits of one table.

#include <array>
#include <string>
#include <string_view>

#include "store/field_tables.h"

namespace qd {

struct FieldTables;

// The universal pattern: the line through FixKeyboardLayout and LowerCyrillic, then the unit
// separator. Control bytes in the line only separate words.
std::string buildUniversalPattern(std::string_view line);

// Texts of one table's detail-search edits, indexed by field number (Windows-1251).
using DetailTexts = std::array<std::string, kMaxFields>;

struct DetailedPattern {
    std::string pattern;
    // The number edit held a complete number, so the other edits were emptied.
    bool clearedOtherEdits = false;
};

// Builds the detailed pattern of a table. When the number edit holds a complete number, the
// other edits of `texts` are emptied first, as the window empties its edits.
DetailedPattern buildDetailedPattern(TableKind table, DetailTexts& texts, const FieldTables& fields,
                                     int numberLength);

// The pattern without its mode bytes, record separators and '$' signs: the form in which a new
// search is tested against the patterns of cached searches.
std::string stripPattern(std::string_view pattern);

}  // namespace qd
