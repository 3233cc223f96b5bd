// Loads a valid directory whose change block holds arbitrary change text, so that building the
// stores meets every kind of change list. The first byte chooses the header's store reserve, the
// rest is the change text. Each store must hold exactly the base records with the parsed changes
// applied.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/byte_order.h"
#include "store/directory_header.h"
#include "store/format.h"
#include "store/loader.h"
#include "store/packing.h"
#include "store_shape.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kStamp = 0x2468ACE0;
constexpr std::size_t kReserveUnit = 8;

// Base texts: records without their leading column marker, one long enough to move the unread
// text when the reserve is small.
const std::vector<std::string>& baseRecords(qd::TableKind table) {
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

void appendLe32(Bytes& bytes, std::uint32_t value) {
    bytes.resize(bytes.size() + 4);
    qd::writeLe32(bytes.data() + bytes.size() - 4, value);
}

void appendBaseBlock(Bytes& bytes, qd::TableKind table) {
    std::string text;
    for (const std::string& record : baseRecords(table)) {
        text += record;
    }
    const Bytes packed =
        qd::packBaseText({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, table);
    appendLe32(bytes, static_cast<std::uint32_t>(text.size()));
    appendLe32(bytes, static_cast<std::uint32_t>(packed.size()));
    bytes.insert(bytes.end(), packed.begin(), packed.end());
}

qd::DirectoryHeader header(std::int32_t storeReserve) {
    qd::DirectoryHeader header;
    header.setFormatLetters(static_cast<std::uint8_t>(qd::format::kFormatLetterA));
    header.setNumberLength(6);
    header.setStoreReserve(storeReserve);
    header.setFieldSet(qd::TableKind::Residential, 0x7F);
    header.setColumnCount(qd::TableKind::Residential, 7);
    header.setFieldSet(qd::TableKind::Organisation, 0xFF);
    header.setColumnCount(qd::TableKind::Organisation, 8);
    return header;
}

Bytes directoryFile(std::int32_t storeReserve, std::string_view changeText) {
    Bytes bytes;
    appendLe32(bytes, 0);  // X, known once the base data is written
    const auto image = header(storeReserve).scrambled();
    bytes.insert(bytes.end(), image.begin(), image.end());
    appendLe32(bytes, kStamp);
    appendBaseBlock(bytes, qd::TableKind::Residential);
    appendBaseBlock(bytes, qd::TableKind::Organisation);
    appendLe32(bytes, static_cast<std::uint32_t>(bytes.size() + qd::format::kBaseTrailerSize -
                                                 qd::format::kBaseDataOffset));
    appendLe32(bytes, kStamp);
    qd::writeLe32(bytes.data(), static_cast<std::uint32_t>(bytes.size()));

    appendLe32(bytes, kStamp);
    appendLe32(bytes, static_cast<std::uint32_t>(changeText.size()));
    const Bytes packed = qd::packChangeText(changeText);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    return bytes;
}

// The records a store must hold: base record k under number k, replaced or deleted by its change
// entry, and the added records after them, all in number order.
std::map<std::uint32_t, std::string> expectedRecords(const qd::Table& table) {
    std::map<std::uint32_t, std::string> records;
    std::uint32_t number = 1;
    for (const std::string& base : baseRecords(table.kind)) {
        records[number++] = static_cast<char>(qd::format::kFirstColumnMarker) + base;
    }
    for (const auto& [key, text] : table.changes.entries()) {
        if (qd::ChangeList::isDeletion(text)) {
            records.erase(key);
        } else {
            records[key] = text;
        }
    }
    return records;
}

bool holdsExpected(const qd::Table& table) {
    const auto expected = expectedRecords(table);
    auto next = expected.begin();
    const qd::RecordStore& store = table.store;
    for (std::size_t position = 1; position <= store.length();
         position = store.nextPosition(position)) {
        const auto record = store.recordAt(position);
        if (!record || next == expected.end() || record->number != next->first ||
            record->text != next->second) {
            return false;
        }
        ++next;
    }
    return next == expected.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const auto reserve = static_cast<std::int32_t>(data[0] * kReserveUnit);
    const std::string_view changeText(reinterpret_cast<const char*>(data + 1), size - 1);
    const Bytes file = directoryFile(reserve, changeText);
    const qd::LoadResult result = qd::loadDirectoryFromBytes(file, "fuzz.qd");
    if (!result.usable()) {
        std::abort();
    }
    for (const qd::Table* table :
         {&result.directory->residential, &result.directory->organisation}) {
        if (!qd::fuzz::wellFormed(table->store) || !holdsExpected(*table)) {
            std::abort();
        }
    }
    return 0;
}
