#pragma once

// The vocabulary of the demo town (UTF-8): people's names, streets, districts and kinds of
// organisations with their departments.

#include <span>
#include <string_view>

namespace qd::tool::demo {

struct MaleName {
    std::string_view name;
    std::string_view sonPatronymic;       // "Петрович"
    std::string_view daughterPatronymic;  // "Петровна"
};

struct AdjectiveName {
    std::string_view feminine;   // "Садовая" (улица)
    std::string_view masculine;  // "Садовый" (переулок, проспект)
};

// How an organisation's name is made.
enum class NameStyle {
    Numbered,  // "Средняя школа №12"
    Firm,      // "ООО «Стройсервис»"
    Shop,      // "Кафе «Берёзка»"
    Owner,     // "ИП Орлов С. П."
    Unique,    // one of its kind in the town
};

struct OrganisationKind {
    std::string_view name;
    NameStyle style;
    unsigned weight;          // how often the kind is drawn
    unsigned perTenThousand;  // numbered kinds: how many exist per 10 000 organisation records
    std::span<const std::string_view> departments;  // the first is the main telephone
};

std::span<const MaleName> maleNames();
std::span<const std::string_view> femaleNames();
std::span<const std::string_view> surnames();  // masculine forms
std::span<const std::string_view> genitiveStreetNames();
std::span<const AdjectiveName> adjectiveStreetNames();
std::span<const std::string_view> districts();
std::span<const std::string_view> firmNameStarts();
std::span<const std::string_view> firmNameEnds();
std::span<const std::string_view> shopNames();
std::span<const OrganisationKind> organisationKinds();

}  // namespace qd::tool::demo
