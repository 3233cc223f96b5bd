/*
 * Holds the descriptors of both tables' fields as compile-time data and hands them out whole by
 * table or singly by the name of a search edit. The position of an entry is the field number used
 * elsewhere, for instance as the bit in the header's field set, so reordering entries changes the
 * meaning of existing files.
 */
#include "store/field_tables.h"

namespace qd {
namespace {

using enum TermMode;
using enum Normalisation;

// The tables are laid out by hand, a field to a line or two.
// clang-format off
constexpr std::array<FieldDescriptor, kResidentialFieldCount> kResidential{{
    {"HnumbLb", "HnumbEd", "№", "Номер", "CheckBox1", "Номер", false, Prefix, false, LowerOnly,
     {3, 19, 54, 44}},
    {"HfioLb", "HfioEd", "ФИО", "ФИО", "CheckBox2", "Абонент", false, Anywhere, true,
     KeyboardAndLower, {80, 110, 58, 224}},
    {"HulLb", "HulEd", "ул.", "улица", "CheckBox3", "Улица", true, Anywhere, true,
     KeyboardAndLower, {178, 194, 65, 143}},
    {"HdomLb", "HdomEd", "дом", "дом", "CheckBox4", "дом", true, Prefix, false, KeyboardAndLower,
     {270, 294, 32, 41}},
    {"HkorpLb", "HkorpEd", "корп.", "корп.", "CheckBox5", "корпус", true, Prefix, false,
     KeyboardAndLower, {334, 364, 32, 39}},
    {"HkvLb", "HkvEd", "кв.", "кв.", "CheckBox6", "кв.", true, Prefix, false, KeyboardAndLower,
     {405, 422, 32, 39}},
    {"HraspLb", "HraspEd", "р-н", "район", "CheckBox7", "район", true, Anywhere, true,
     KeyboardAndLower, {464, 482, 43, 50}},
}};

// The closing braces give label left, edit left, edit width and column width. OkorpEd and OofisEd
// have zeros for the first three, so by default they have a grid column of 30 but no place among
// the search controls. The check box numbers do not follow the field order: field 2 has
// CheckBox15.
constexpr std::array<FieldDescriptor, kOrganisationFieldCount> kOrganisation{{
    {"OnumbLb", "OnumbEd", "№", "Номер", "CheckBox8", "Номер", false, Prefix, false,
     KeyboardAndLower, {3, 19, 54, 54}},
    {"OorgLb", "OorgEd", "Орг.", "Организация", "CheckBox9", "орг.", false, Anywhere, true,
     KeyboardAndLower, {80, 107, 75, 178}},
    {"OpodrLb", "OpodrEd", "подр.", "подразделение", "CheckBox15", "подразд.", true, Anywhere,
     true, KeyboardAndLower, {191, 222, 67, 132}},
    {"OulLb", "OulEd", "ул.", "улица", "CheckBox10", "Улица", true, Anywhere, true,
     KeyboardAndLower, {297, 315, 67, 110}},
    {"OdomLb", "OdomEd", "дом", "дом", "CheckBox11", "дом", true, Prefix, false,
     KeyboardAndLower, {391, 414, 33, 30}},
    {"OkorpLb", "OkorpEd", "корп", "корп.", "CheckBox12", "корпус", true, Prefix, false,
     KeyboardAndLower, {0, 0, 0, 30}},
    {"OofisLb", "OofisEd", "каб.", "офис", "CheckBox13", "офис", true, Prefix, false,
     KeyboardAndLower, {0, 0, 0, 30}},
    {"OraspLb", "OraspEd", "р-н", "район", "CheckBox14", "район", true, Anywhere, true,
     KeyboardAndLower, {455, 474, 50, 54}},
}};
// clang-format on

}  // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const FieldDescriptor> fieldDescriptors(TableKind table) {
    if (table == TableKind::Residential) {
        return kResidential;
    }
    return kOrganisation;
}

// Compares exactly, case included, residential fields first: "OulEd" gives the organisation table
// and field 3. `out` is left untouched when nothing matches.
bool findEditByName(std::string_view editName, EditLookup& out) {
    for (TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        auto fields = fieldDescriptors(table);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            if (fields[f].editName == editName) {
                out = {table, f};
                return true;
            }
        }
    }
    return false;
}

}  // namespace qd
