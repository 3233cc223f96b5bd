/*
 * Assembles a directory file in the order offset, header, stamp, two base blocks, base trailer,
 * change block. directoryFile drives the other helpers, each appending to the same byte vector.
 * The base records are fixed, so a caller can work out what a loaded store should hold from
 * baseRecords and its own change text.
 */
#pragma once

// A small valid directory file built in memory: two base tables of a few records and a change
// block holding the given change text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/byte_order.h"
#include "store/directory_header.h"
#include "store/format.h"
#include "store/packing.h"

namespace qd::fuzz {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kStamp = 0x2468ACE0;

// Base texts: records without their leading column marker, one long enough to move the unread
// text when the reserve is small.
inline const std::vector<std::string>& baseRecords(qd::TableKind table) {
    // Markers \x02 to \x07 open columns two to seven and stay even when a column is empty; \x1F
    // ends the record. Literals are split before a digit because a hex escape would swallow it:
    // "\x04" followed by 1 would read as \x41.
    static const std::vector<std::string> residential{
        "100001\x02Ivanov\x03Lenina\x04"
        "1\x05\x06"
        "12\x07North\x1F",
        "100002\x02\x03\x04\x05\x06\x07\x1F",
        "100003\x02" + std::string(400, 'p') + "\x03\x04\x05\x06\x07\x1F",
        "100004\x02Petrov\x03Mira\x04"
        "7\x05"
        "2\x06"
        "3\x07\x1F",
    };
    static const std::vector<std::string> organisation{
        "200001\x02School\x03Office\x04Lenina\x05"
        "5\x06\x07"
        "12\x08North\x1F",
        "200002\x02Shop\x03\x04\x05\x06\x07\x08\x1F",
    };
    return table == qd::TableKind::Residential ? residential : organisation;
}

inline void appendLe32(Bytes& bytes, std::uint32_t value) {
    // Grow first, then take data(), since resizing may move the buffer.
    bytes.resize(bytes.size() + 4);
    qd::writeLe32(bytes.data() + bytes.size() - 4, value);
}

inline void appendBaseBlock(Bytes& bytes, qd::TableKind table) {
    std::string text;
    for (const std::string& record : baseRecords(table)) {
        text += record;
    }
    const Bytes packed =
        qd::packBaseText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, table);
    // The unpacked size comes first, then the packed one.
    appendLe32(bytes, static_cast<std::uint32_t>(text.size()));
    appendLe32(bytes, static_cast<std::uint32_t>(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
}

inline qd::DirectoryHeader header(std::int32_t storeReserve) {
    qd::DirectoryHeader header;
    header.setFormatLetters(static_cast<std::uint8_t>(qd::format::kFormatLetterA));
    // Six matches the digits of the base numbers, such as 100001; the column counts below match
    // the markers in the records.
    header.setNumberLength(6);
    header.setStoreReserve(storeReserve);
    header.setFieldSet(qd::TableKind::Residential, 0x7F);
    header.setColumnCount(qd::TableKind::Residential, 7);
    header.setFieldSet(qd::TableKind::Organisation, 0xFF);
    header.setColumnCount(qd::TableKind::Organisation, 8);
    return header;
}

inline Bytes directoryFile(std::int32_t storeReserve, std::string_view changeText) {
    Bytes bytes;
    appendLe32(bytes, 0);  // X, known once the base data is written
    const auto image = header(storeReserve).scrambled();
    bytes.insert(bytes.end(), image.begin(), image.end());
    appendLe32(bytes, kStamp);
    appendBaseBlock(bytes, qd::TableKind::Residential);
    appendBaseBlock(bytes, qd::TableKind::Organisation);
    // The size is read before this append, so the trailer is added to it: the value spans from
    // kBaseDataOffset to the trailer's end.
    appendLe32(bytes, static_cast<std::uint32_t>(bytes.size() + qd::format::kBaseTrailerSize -
                                                 qd::format::kBaseDataOffset));
    appendLe32(bytes, kStamp);
    // Fills the placeholder at the front with the offset where the change block starts.
    qd::writeLe32(bytes.data(), static_cast<std::uint32_t>(bytes.size()));

    appendLe32(bytes, kStamp);
    // Only the unpacked length is written here; the packed text runs to the end of the file.
    appendLe32(bytes, static_cast<std::uint32_t>(changeText.size()));
    const Bytes packed = qd::packChangeText(changeText);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

}  // namespace qd::fuzz
