#pragma once

// The fixed facts about the fields of the two tables: names of their search controls, captions,
// search modes and the default layout that a new directory gets.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace qd {

enum class TableKind { Residential = 0, Organisation = 1 };

inline constexpr std::size_t kMaxFields = 8;
inline constexpr std::size_t kResidentialFieldCount = 7;
inline constexpr std::size_t kOrganisationFieldCount = 8;

constexpr std::size_t fieldCount(TableKind t) {
    return t == TableKind::Residential ? kResidentialFieldCount : kOrganisationFieldCount;
}

enum class TermMode { Prefix, Anywhere };
enum class Normalisation { LowerOnly, KeyboardAndLower };

struct DefaultLayout {
    int labelLeft;
    int editLeft;
    int editWidth;
    int columnWidth;
};

// Texts are UTF-8; they become Windows-1251 only where they enter a directory file.
struct FieldDescriptor {
    std::string_view labelName;      // detail-search label control, e.g. "HnumbLb"
    std::string_view editName;       // detail-search edit control, e.g. "HnumbEd"
    std::string_view labelCaption;   // caption of that label
    std::string_view columnCaption;  // grid caption row
    std::string_view checkBoxName;   // new-directory dialog
    std::string_view checkBoxCaption;
    bool optional;  // false: always present in a new directory
    TermMode mode;
    bool caretRule;  // a leading '^' turns the term into a prefix term
    Normalisation normalisation;
    DefaultLayout layout;
};

std::span<const FieldDescriptor> fieldDescriptors(TableKind table);

// Label left of the field that would follow the last one in the default layout.
inline constexpr int kDefaultLayoutRightEdge = 525;

// Index of the field named by a detail-search edit ("HfioEd" -> residential field 1).
struct EditLookup {
    TableKind table;
    std::size_t field;
};
bool findEditByName(std::string_view editName, EditLookup& out);

}  // namespace qd
