#include "store/directory_creation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "store/cp1251.h"
#include "store/decimal.h"
#include "store/directory_lock.h"
#include "store/format.h"
#include "store/replacement_file.h"

namespace qd {

namespace {

constexpr std::string_view kApplicationTitle = "Телефонный справочник";
constexpr std::string_view kDefaultDirectoryName = "User_Base";
// The spin box's minimum stands in for digits that are not a number.
constexpr std::int32_t kDigitsWhenNotANumber = 4;
// Present columns share this many pixels of grid width.
constexpr double kGridWidth = 575.0;

// Freed panel width goes to the edit of field 1, except this share of it (1/3 residential,
// 1/2 organisation) that goes to the edit of field 2.
int freedShareDivisor(TableKind table) {
    return table == TableKind::Residential ? 3 : 2;
}

// Label left of the first field after `field` that has a place in the default panel.
int nextPlacedLabelLeft(std::span<const FieldDescriptor> fields, std::size_t field) {
    for (std::size_t next = field + 1; next < fields.size(); ++next) {
        if (fields[next].layout.labelLeft != 0) {
            return fields[next].layout.labelLeft;
        }
    }
    return kDefaultLayoutRightEdge;
}

void moveRight(FieldLayout& entry, int by) {
    entry.labelLeft += by;
    entry.editLeft += by;
}

// Hands the freed width to the fields that stay: field 1's edit widens, field 2's edit takes a
// share and moves right, the later fields close up towards the right edge.
void spreadFreedWidth(TableLayout& layout, TableKind table, int freed, std::size_t fieldTotal) {
    auto& entries = layout.fields;
    const bool secondPlaced = entries[2].labelLeft > 0;
    const int part = secondPlaced ? freed / freedShareDivisor(table) : 0;
    if (entries[1].labelLeft > 0) {
        entries[1].editWidth += freed - part;
    }
    if (secondPlaced) {
        entries[2].editWidth += part;
        moveRight(entries[2], freed - part);
    }
    for (std::size_t f = 3; f < fieldTotal; ++f) {
        if (entries[f].labelLeft > 0) {
            moveRight(entries[f], freed);
        }
    }
}

void scaleColumnWidths(TableLayout& layout, int sum) {
    if (sum <= 0) {
        return;
    }
    const double scale = kGridWidth / sum;
    for (int k = 0; k < layout.columnCount; ++k) {
        // Halves go to the even neighbour under the default rounding mode.
        layout.columnWidths[k] =
            static_cast<std::int32_t>(std::nearbyint(layout.columnWidths[k] * scale));
    }
}

// The fields whose check boxes cannot be cleared are always present.
unsigned withMandatoryFields(TableKind table, unsigned fields) {
    const auto descriptors = fieldDescriptors(table);
    for (std::size_t f = 0; f < descriptors.size(); ++f) {
        if (!descriptors[f].optional) {
            fields |= 1U << f;
        }
    }
    return fields;
}

std::int32_t numberLengthFromText(const std::string& text) {
    const std::int64_t digits = decimalOrMinusOne(text);
    return digits == -1 ? kDigitsWhenNotANumber : static_cast<std::int32_t>(digits);
}

void writeTable(DirectoryHeader& header, TableKind table, unsigned fields) {
    const TableLayout layout = computeTableLayout(table, fields);
    header.setColumnCount(table, layout.columnCount);
    header.setFieldSet(table, static_cast<std::uint16_t>(fields));
    for (std::size_t f = 0; f < fieldCount(table); ++f) {
        header.setFieldLayout(table, f, layout.fields[f]);
    }
    for (int column = 1; column <= layout.columnCount; ++column) {
        header.setColumnWidth(table, column, layout.columnWidths[column - 1]);
    }
}

}  // namespace

TableLayout computeTableLayout(TableKind table, unsigned presentFields) {
    const auto fields = fieldDescriptors(table);
    TableLayout layout;
    int freed = 0;
    int sum = 0;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const DefaultLayout& standard = fields[f].layout;
        if ((presentFields >> f & 1U) != 0) {
            if (standard.labelLeft > 0) {
                layout.fields[f] = {standard.labelLeft - freed, standard.editLeft - freed,
                                    standard.editWidth};
            }
            layout.columnWidths[layout.columnCount++] = standard.columnWidth;
            sum += standard.columnWidth;
        } else if (standard.labelLeft > 0) {
            freed += nextPlacedLabelLeft(fields, f) - standard.labelLeft;
        }
    }
    if (freed > 0) {
        spreadFreedWidth(layout, table, freed, fields.size());
    }
    scaleColumnWidths(layout, sum);
    return layout;
}

DirectoryHeader buildNewHeader(const NewDirectoryParams& params) {
    DirectoryHeader header;
    header.setFormatLetters(format::kFormatLetterA);
    header.setTitle(utf8ToCp1251(kApplicationTitle));
    header.setCaption(params.caption);
    header.setNumberLength(numberLengthFromText(params.digitsText));
    header.setStoreReserve(format::kNewDirectoryStoreReserve);
    writeTable(header, TableKind::Residential,
               withMandatoryFields(TableKind::Residential,
                                   static_cast<unsigned>(params.residentialFields.to_ulong())));
    writeTable(header, TableKind::Organisation,
               withMandatoryFields(TableKind::Organisation,
                                   static_cast<unsigned>(params.organisationFields.to_ulong())));
    header.setDescription(params.description);
    return header;
}

std::string directoryNameFromInput(std::string_view typed) {
    const auto isBlank = [](char ch) { return static_cast<std::uint8_t>(ch) <= 0x20; };
    while (!typed.empty() && isBlank(typed.front())) {
        typed.remove_prefix(1);
    }
    while (!typed.empty() && isBlank(typed.back())) {
        typed.remove_suffix(1);
    }
    return std::string(typed.empty() ? kDefaultDirectoryName : typed);
}

Status createDirectoryFile(const std::filesystem::path& file, const NewDirectoryParams& params,
                           FileSystem& files) {
    const auto image = directoryTemplate();
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    const auto header = buildNewHeader(params).scrambled();
    std::copy(header.begin(), header.end(), bytes.begin() + format::kHeaderFileOffset);

    // Written beside the target and moved onto it only when complete, so a failure leaves any
    // file of that name as it was.
    DirectoryLock lock;
    if (WriteResult locked = DirectoryLock::acquire(file, lock); !locked) {
        return Status::failure(locked.reason());
    }
    ReplacementFile replacement(files);
    Status status = replacement.create(file);
    if (status) {
        status = replacement.file().writeAt(0, bytes);
    }
    if (status) {
        status = replacement.commit();
    }
    return status;
}

}  // namespace qd
