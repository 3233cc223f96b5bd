/*
 * Translates between field indexes, the words a user types and field sets held as bits. A field's
 * position in the two name arrays is also its index in fieldDescriptors and its bit in a set, so
 * the three orders must agree. fieldNamed looks up one name in any letter case and by caption too,
 * while fieldSetFromNames takes the English names exactly as spelled here. fieldNameList turns a
 * set back into words and supplies the choices for the usage error.
 */
#include "qdtool/field_names.h"

#include <array>

#include "qdtool/command_support.h"
#include "search/text_match.h"
#include "store/cp1251.h"

namespace qd::tool {

namespace {

constexpr std::array<std::string_view, kResidentialFieldCount> kResidentialNames{
    "number", "subscriber", "street", "house", "building", "flat", "district"};
constexpr std::array<std::string_view, kOrganisationFieldCount> kOrganisationNames{
    "number", "organisation", "department", "street", "house", "building", "office", "district"};

std::span<const std::string_view> namesOf(TableKind table) {
    if (table == TableKind::Residential) {
        return kResidentialNames;
    }
    return kOrganisationNames;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // A non-blank exists here, so the second search succeeds too: for " ab " first is 1, last is 2
    // and the length is 2.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A name in small letters, Latin and Cyrillic, in Windows-1251.
std::string folded(std::string_view utf8) {
    // Windows-1251 has one byte per character, so the loop can change letters in place without
    // touching part of a longer sequence.
    std::string text = LowerCyrillic(utf8ToCp1251(utf8));
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace

std::string_view fieldName(TableKind table, std::size_t field) {
    // No bounds check: `field` must be below the table's field count.
    return namesOf(table)[field];
}

std::optional<std::size_t> fieldNamed(TableKind table, std::string_view name) {
    const std::string wanted = folded(name);
    const auto fields = fieldDescriptors(table);
    for (std::size_t field = 0; field < fields.size(); ++field) {
        // Should two fields share a caption, the lower index wins.
        for (const std::string_view known :
             {fieldName(table, field), fields[field].columnCaption, fields[field].labelCaption}) {
            if (folded(known) == wanted) {
                return field;
            }
        }
    }
    return std::nullopt;
}

std::uint16_t fieldSetFromNames(TableKind table, const std::vector<std::string>& names) {
    const auto fields = fieldDescriptors(table);
    std::uint16_t set = 0;
    for (std::size_t field = 0; field < fields.size(); ++field) {
        // Set before the names are read, so an empty list still yields these fields.
        if (!fields[field].optional) {
            set |= static_cast<std::uint16_t>(1u << field);
        }
    }
    const auto known = namesOf(table);
    for (const std::string& given : names) {
        const std::string_view name = trimmed(given);
        if (name.empty()) {
            continue;
        }
        std::size_t field = 0;
        while (field < known.size() && known[field] != name) {
            ++field;
        }
        if (field == known.size()) {
            // 0xFFFF lists every name, as fieldNameList stops at the last name and ignores higher
            // bits.
            throw UsageError("unknown " + std::string(tableName(table)) + " field '" +
                             std::string(name) + "': use " + fieldNameList(table, 0xFFFF));
        }
        // For Organisation, "office" is index 6 and adds 64; a repeated name changes nothing.
        set |= static_cast<std::uint16_t>(1u << field);
    }
    return set;
}

std::string fieldNameList(TableKind table, std::uint16_t fieldSet) {
    std::string list;
    const auto names = namesOf(table);
    for (std::size_t field = 0; field < names.size(); ++field) {
        if ((fieldSet >> field & 1u) == 0) {
            continue;
        }
        if (!list.empty()) {
            list += ", ";
        }
        list += names[field];
    }
    return list;
}

}  // namespace qd::tool
