#include "store/base_text_packer.h"

#include <cstring>
#include <string_view>

#include "store/format.h"
#include "store/packing.h"

namespace qd {

namespace {

// The record text as the base text holds it: without its leading column marker 1.
std::string_view baseTextOf(std::string_view recordText) {
    if (!recordText.empty() && recordText.front() == char{format::kFirstColumnMarker}) {
        recordText.remove_prefix(1);
    }
    return recordText;
}

}  // namespace

PackedBaseText packStoreAsBaseText(const RecordStore& store, TableKind table) {
    // The base text is never longer than the store; huge pages keep its faults few.
    PageBuffer text(store.length());
    std::size_t length = 0;
    for (std::size_t position = 1;;) {
        const auto record = store.recordAt(position);
        if (!record) {
            break;
        }
        const std::string_view recordText = baseTextOf(record->text);
        std::memcpy(text.data() + length, recordText.data(), recordText.size());
        length += recordText.size();
        position += record->length;
    }
    PackedBaseText result;
    result.plainSize = length;
    packBaseText({text.data(), length}, table, result.packed);
    return result;
}

}  // namespace qd
