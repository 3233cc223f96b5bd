#pragma once

// The 736-byte directory header, kept as its unscrambled image so that bytes this program does
// not interpret survive every rewrite unchanged. Short strings are Windows-1251 bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/field_tables.h"
#include "store/format.h"

namespace qd {

struct FieldLayout {
    std::int32_t labelLeft = 0;
    std::int32_t editLeft = 0;
    std::int32_t editWidth = 0;
};

class DirectoryHeader {
public:
    using Image = std::array<std::uint8_t, format::kHeaderSize>;

    DirectoryHeader() { m_image.fill(0); }
    // From an unscrambled image.
    explicit DirectoryHeader(const Image& image) : m_image(image) {}
    static DirectoryHeader fromScrambled(const Image& scrambled);

    const Image& image() const { return m_image; }
    Image scrambled() const;

    std::uint8_t formatLetter() const { return m_image[format::header::kFormatLetter]; }
    std::uint8_t checkLetter() const { return m_image[format::header::kCheckLetter]; }
    void setFormatLetters(std::uint8_t letter);
    // The check letter equals the format letter.
    bool isIntact() const { return checkLetter() == formatLetter(); }

    std::string title() const;
    void setTitle(std::string_view cp1251);
    std::string caption() const;
    void setCaption(std::string_view cp1251);
    std::string restoreMark() const;
    void setRestoreMark(std::string_view cp1251);
    std::string description() const;
    void setDescription(std::string_view cp1251);

    std::int32_t numberLength() const;
    void setNumberLength(std::int32_t digits);
    std::int32_t storeReserve() const;
    void setStoreReserve(std::int32_t bytes);

    // The column count as stored; columnCount() clamps it to the table's field count.
    std::int32_t storedColumnCount(TableKind table) const;
    int columnCount(TableKind table) const;
    void setColumnCount(TableKind table, std::int32_t count);

    bool hasField(TableKind table, std::size_t field) const;
    std::uint16_t fieldSet(TableKind table) const;
    void setFieldSet(TableKind table, std::uint16_t bits);

    FieldLayout fieldLayout(TableKind table, std::size_t field) const;
    void setFieldLayout(TableKind table, std::size_t field, const FieldLayout& layout);

    // Width of grid column `column` (1-based, up to 8).
    std::int32_t columnWidth(TableKind table, int column) const;
    void setColumnWidth(TableKind table, int column, std::int32_t width);

    friend bool operator==(const DirectoryHeader&, const DirectoryHeader&) = default;

private:
    std::int32_t readInt(std::size_t offset) const;
    void writeInt(std::size_t offset, std::int32_t value);
    std::string readShortString(std::size_t offset, std::size_t slot) const;
    void writeShortString(std::size_t offset, std::size_t slot, std::string_view text);

    Image m_image;
};

}  // namespace qd
