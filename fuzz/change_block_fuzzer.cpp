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

#include "directory_image.h"
#include "store/format.h"
#include "store/loader.h"
#include "store_shape.h"

namespace {

using qd::fuzz::baseRecords;

constexpr std::size_t kReserveUnit = 8;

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
    const qd::fuzz::Bytes file = qd::fuzz::directoryFile(reserve, changeText);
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
