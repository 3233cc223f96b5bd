#pragma once

// Complete directory file images built in memory, for tests of loading, saving and optimising.
// A file is described by its header, the two base texts and an optional change block; the
// builder lays it out exactly as creation and optimisation do (X - Y = 740) and reports where
// each part landed, so that a test can damage one part on purpose.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "store/byte_order.h"
#include "store/directory_header.h"
#include "store/field_tables.h"
#include "store/format.h"
#include "store/packing.h"

namespace qd::test {

using Bytes = std::vector<std::uint8_t>;

// A record text: column marker c before the value of column c, the unit separator at the end.
inline std::string recordText(std::initializer_list<std::string_view> values) {
    std::string text;
    char marker = static_cast<char>(format::kFirstColumnMarker);
    for (const std::string_view value : values) {
        text += marker++;
        text += value;
    }
    text += static_cast<char>(format::kUnitSeparator);
    return text;
}

// A base text from record texts: each record without its leading column marker 1.
inline std::string baseText(std::initializer_list<std::string> records) {
    std::string text;
    for (const std::string& record : records) {
        text.append(record, 1);
    }
    return text;
}

// A header as creation would write it: every field present with the default layout.
inline DirectoryHeader sampleHeader(std::int32_t storeReserve = format::kNewDirectoryStoreReserve) {
    DirectoryHeader header;
    header.setFormatLetters(static_cast<std::uint8_t>(format::kFormatLetterA));
    header.setTitle("Directory");
    header.setCaption("Test town");
    header.setDescription("A directory for tests");
    header.setNumberLength(6);
    header.setStoreReserve(storeReserve);
    for (const TableKind table : {TableKind::Residential, TableKind::Organisation}) {
        const auto fields = fieldDescriptors(table);
        header.setFieldSet(table, static_cast<std::uint16_t>((1U << fields.size()) - 1));
        header.setColumnCount(table, static_cast<std::int32_t>(fields.size()));
        for (std::size_t field = 0; field < fields.size(); ++field) {
            const DefaultLayout& layout = fields[field].layout;
            header.setFieldLayout(table, field,
                                  {layout.labelLeft, layout.editLeft, layout.editWidth});
            header.setColumnWidth(table, static_cast<int>(field) + 1, layout.columnWidth);
        }
    }
    return header;
}

struct DirectoryFileParts {
    DirectoryHeader header = sampleHeader();  // unscrambled; the builder scrambles it
    std::string residentialBase;
    std::string organisationBase;
    std::uint32_t versionStamp = 0x12345678;
    // Plain change text, packed and masked behind the change-block stamp and size hint.
    std::optional<std::string> changeText;
    std::optional<std::uint32_t> changeStamp;     // default: the version stamp
    std::optional<std::uint32_t> changeSizeHint;  // default: the change text's length
    // Bytes written verbatim after X instead of a change block built from changeText.
    std::optional<Bytes> rawChangeRegion;
};

struct DirectoryFileImage {
    Bytes bytes;
    std::size_t changeBlockOffset = 0;  // X
    std::size_t residentialBlock = 0;   // offset of the residential plain size
    std::size_t organisationBlock = 0;  // offset of the organisation plain size
};

inline void appendLe32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    writeLe32(bytes.data() + bytes.size() - 4, value);
}

inline void appendBaseBlock(Bytes& bytes, std::string_view text, TableKind table) {
    const Bytes packed =
        packBaseText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, table);
    appendLe32(bytes, static_cast<std::uint32_t>(text.size()));
    appendLe32(bytes, static_cast<std::uint32_t>(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
}

// The change block of a change text: stamp, size hint, masked stream.
inline Bytes changeBlock(std::string_view text, std::uint32_t stamp,
                         std::optional<std::uint32_t> sizeHint = std::nullopt) {
    Bytes bytes;
    appendLe32(bytes, stamp);
    appendLe32(bytes, sizeHint.value_or(static_cast<std::uint32_t>(text.size())));
    const Bytes packed = packChangeText(text);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

inline DirectoryFileImage buildDirectoryFile(const DirectoryFileParts& parts) {
    DirectoryFileImage image;
    Bytes& bytes = image.bytes;
    appendLe32(bytes, 0);  // X, known at the end of the base data
    const DirectoryHeader::Image header = parts.header.scrambled();
    bytes.insert(bytes.end(), header.begin(), header.end());
    appendLe32(bytes, parts.versionStamp);
    image.residentialBlock = bytes.size();
    appendBaseBlock(bytes, parts.residentialBase, TableKind::Residential);
    image.organisationBlock = bytes.size();
    appendBaseBlock(bytes, parts.organisationBase, TableKind::Organisation);
    appendLe32(bytes, static_cast<std::uint32_t>(bytes.size() + 8 - format::kBaseDataOffset));
    appendLe32(bytes, parts.versionStamp);
    image.changeBlockOffset = bytes.size();
    writeLe32(bytes.data(), static_cast<std::uint32_t>(image.changeBlockOffset));

    if (parts.rawChangeRegion) {
        bytes.insert(bytes.end(), parts.rawChangeRegion->begin(), parts.rawChangeRegion->end());
    } else if (parts.changeText) {
        const Bytes block =
            changeBlock(*parts.changeText, parts.changeStamp.value_or(parts.versionStamp),
                        parts.changeSizeHint);
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return image;
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() /
                 ("qd_test_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    std::filesystem::path write(const std::string& name, const Bytes& bytes) const {
        const std::filesystem::path file = m_path / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(out.good()) << file;
        return file;
    }

private:
    std::filesystem::path m_path;
};

inline Bytes readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qd::test
