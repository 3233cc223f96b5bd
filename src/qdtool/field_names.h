#pragma once

// The English names by which the command line speaks of the fields of the two tables.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/field_tables.h"

namespace qd::tool {

// Name of field `field` of the table ("subscriber", "office").
std::string_view fieldName(TableKind table, std::size_t field);

// The field that `name` names in the table: its name ("subscriber"), its column caption ("ФИО",
// "улица") or the caption of its label in the detailed search ("ул."), in any letter case;
// nothing for an unknown name.
std::optional<std::size_t> fieldNamed(TableKind table, std::string_view name);

// Field set (bit k for field k) of a list of names; blanks around a name and empty names are
// ignored. The fields every directory has are always included; an unknown name is a usage error.
std::uint16_t fieldSetFromNames(TableKind table, const std::vector<std::string>& names);

// "number, subscriber, street"
std::string fieldNameList(TableKind table, std::uint16_t fieldSet);

}  // namespace qd::tool
