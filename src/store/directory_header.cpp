/*
 * Reads and changes the header's numbers, strings, field sets and layout entries at fixed offsets
 * in one unscrambled image. A header from disk comes in through fromScrambled and goes out through
 * scrambled; both run the same scrambleHeader on a copy, so that transform has to undo itself. In
 * between, the accessors share one pair of helpers for 32-bit numbers and one for length-prefixed
 * strings, and the TableKind argument picks the offsets of one table or the other. Field and
 * column indexes become offsets unchecked, so callers keep them in range.
 */
#include "store/directory_header.h"

#include <algorithm>
#include <cstring>

#include "store/byte_order.h"
#include "store/scramble.h"

namespace qd {

namespace h = format::header;

namespace {

std::size_t layoutOffset(TableKind table, std::size_t field) {
    const std::size_t base =
        table == TableKind::Residential ? h::kResidentialLayout : h::kOrganisationLayout;
    return base + field * h::kLayoutEntrySize;
}

std::size_t widthOffset(TableKind table, int column) {
    const std::size_t base =
        table == TableKind::Residential ? h::kResidentialWidths : h::kOrganisationWidths;
    // Columns count from 1 and take 4 bytes each: column 1 lies at the base, column 3 at base + 8.
    return base + static_cast<std::size_t>(column - 1) * 4;
}

}  // namespace

DirectoryHeader DirectoryHeader::fromScrambled(const Image& scrambled) {
    Image image = scrambled;
    scrambleHeader(image);
    return DirectoryHeader(image);
}

DirectoryHeader::Image DirectoryHeader::scrambled() const {
    Image image = m_image;
    scrambleHeader(image);
    return image;
}

// isIntact() compares the two letters, so they change together; writing one alone would make the
// header look damaged.
void DirectoryHeader::setFormatLetters(std::uint8_t letter) {
    m_image[h::kFormatLetter] = letter;
    m_image[h::kCheckLetter] = letter;
}

std::int32_t DirectoryHeader::readInt(std::size_t offset) const {
    return static_cast<std::int32_t>(readLe32(m_image.data() + offset));
}

void DirectoryHeader::writeInt(std::size_t offset, std::int32_t value) {
    writeLe32(m_image.data() + offset, static_cast<std::uint32_t>(value));
}

std::string DirectoryHeader::readShortString(std::size_t offset, std::size_t slot) const {
    // The length byte may exceed the slot in a damaged file, so it is cut to what the slot can
    // hold: a length of 200 in a 51-byte slot yields 50 characters.
    const std::size_t length = std::min<std::size_t>(m_image[offset], slot - 1);
    return std::string(reinterpret_cast<const char*>(m_image.data() + offset + 1), length);
}

void DirectoryHeader::writeShortString(std::size_t offset, std::size_t slot,
                                       std::string_view text) {
    const std::size_t length = std::min(text.size(), slot - 1);
    // Clearing the whole slot first keeps the tail of a longer earlier text out of the image.
    std::fill_n(m_image.data() + offset, slot, std::uint8_t{0});
    m_image[offset] = static_cast<std::uint8_t>(length);
    std::memcpy(m_image.data() + offset + 1, text.data(), length);
}

std::string DirectoryHeader::title() const {
    return readShortString(h::kTitle, h::kTitleSlot);
}
void DirectoryHeader::setTitle(std::string_view t) {
    writeShortString(h::kTitle, h::kTitleSlot, t);
}
std::string DirectoryHeader::caption() const {
    return readShortString(h::kCaption, h::kCaptionSlot);
}
void DirectoryHeader::setCaption(std::string_view t) {
    writeShortString(h::kCaption, h::kCaptionSlot, t);
}
std::string DirectoryHeader::restoreMark() const {
    return readShortString(h::kRestoreMark, h::kRestoreMarkSlot);
}
void DirectoryHeader::setRestoreMark(std::string_view t) {
    writeShortString(h::kRestoreMark, h::kRestoreMarkSlot, t);
}
std::string DirectoryHeader::description() const {
    return readShortString(h::kDescription, h::kDescriptionSlot);
}
void DirectoryHeader::setDescription(std::string_view t) {
    writeShortString(h::kDescription, h::kDescriptionSlot, t);
}

std::int32_t DirectoryHeader::numberLength() const {
    return readInt(h::kNumberLength);
}
void DirectoryHeader::setNumberLength(std::int32_t d) {
    writeInt(h::kNumberLength, d);
}
std::int32_t DirectoryHeader::storeReserve() const {
    return readInt(h::kStoreReserve);
}
void DirectoryHeader::setStoreReserve(std::int32_t b) {
    writeInt(h::kStoreReserve, b);
}

std::int32_t DirectoryHeader::storedColumnCount(TableKind table) const {
    return readInt(table == TableKind::Residential ? h::kResidentialColumnCount
                                                   : h::kOrganisationColumnCount);
}

int DirectoryHeader::columnCount(TableKind table) const {
    // A stored count of 12 gives 7 for the residential table and 8 for the other, and a negative
    // one gives 0, so loops over the columns stay within the table.
    return std::clamp(storedColumnCount(table), 0, static_cast<int>(fieldCount(table)));
}

void DirectoryHeader::setColumnCount(TableKind table, std::int32_t count) {
    writeInt(
        table == TableKind::Residential ? h::kResidentialColumnCount : h::kOrganisationColumnCount,
        count);
}

std::uint16_t DirectoryHeader::fieldSet(TableKind table) const {
    if (table == TableKind::Residential) {
        return m_image[h::kResidentialFieldSet];
    }
    return static_cast<std::uint16_t>(m_image[h::kOrganisationFieldSet] |
                                      (m_image[h::kOrganisationFieldSet + 1] << 8));
}

void DirectoryHeader::setFieldSet(TableKind table, std::uint16_t bits) {
    if (table == TableKind::Residential) {
        // Seven fields use bits 0 to 6, so 0xFF is stored as 0x7F.
        m_image[h::kResidentialFieldSet] = static_cast<std::uint8_t>(bits & 0x7F);
        return;
    }
    m_image[h::kOrganisationFieldSet] = static_cast<std::uint8_t>(bits & 0xFF);
    // Eight fields fit in the first byte; fieldSet() reads this second one as bits 8 to 15, so it
    // is zeroed.
    m_image[h::kOrganisationFieldSet + 1] = 0;
}

bool DirectoryHeader::hasField(TableKind table, std::size_t field) const {
    // The shift binds tighter than the &, so this tests bit `field`: the set 0x05 holds fields 0
    // and 2. The range check comes first and hides stray bits above the table's last field.
    return field < fieldCount(table) && (fieldSet(table) >> field & 1U) != 0;
}

FieldLayout DirectoryHeader::fieldLayout(TableKind table, std::size_t field) const {
    const std::size_t offset = layoutOffset(table, field);
    // An entry is three 4-byte numbers in this order, which setFieldLayout() has to match.
    return {readInt(offset), readInt(offset + 4), readInt(offset + 8)};
}

void DirectoryHeader::setFieldLayout(TableKind table, std::size_t field,
                                     const FieldLayout& layout) {
    const std::size_t offset = layoutOffset(table, field);
    writeInt(offset, layout.labelLeft);
    writeInt(offset + 4, layout.editLeft);
    writeInt(offset + 8, layout.editWidth);
}

std::int32_t DirectoryHeader::columnWidth(TableKind table, int column) const {
    return readInt(widthOffset(table, column));
}

void DirectoryHeader::setColumnWidth(TableKind table, int column, std::int32_t width) {
    writeInt(widthOffset(table, column), width);
}

}  // namespace qd
