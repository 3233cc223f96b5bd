#pragma once

// Creation of a new, empty directory file: the built-in template followed by a fresh header.

#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "store/directory_header.h"
#include "store/field_tables.h"
#include "store/file_system.h"
#include "store/status.h"

namespace qd {

struct NewDirectoryParams {
    std::string caption;           // window caption, Windows-1251, cut to 50 bytes
    std::string digitsText = "6";  // the number length as typed; not a number counts as 4
    std::string description;       // Windows-1251, cut to 250 bytes
    std::bitset<kResidentialFieldCount> residentialFields{0x7F};
    std::bitset<kOrganisationFieldCount> organisationFields{0xFF};
};

struct TableLayout {
    std::array<FieldLayout, kMaxFields> fields{};  // entries of absent fields stay zero
    std::array<std::int32_t, kMaxFields> columnWidths{};
    int columnCount = 0;
};

// The layout algorithm: absent fields free their space for the fields that stay.
TableLayout computeTableLayout(TableKind table, unsigned presentFields);

DirectoryHeader buildNewHeader(const NewDirectoryParams& params);

// The directory name typed by the user without blanks and control characters at its ends, or
// "User_Base" when nothing remains.
std::string directoryNameFromInput(std::string_view typed);

// The 831 bytes of the built-in directory template.
std::span<const std::uint8_t> directoryTemplate();

// Writes the template and the new header to `file`, replacing any file of that name (the file a
// symbolic link of that name leads to, keeping its permissions).
// Holds the directory's writer lock while it writes.
Status createDirectoryFile(const std::filesystem::path& file, const NewDirectoryParams& params,
                           FileSystem& files = systemFiles());

}  // namespace qd
