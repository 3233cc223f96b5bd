// Loads arbitrary bytes as a directory file. Besides the sanitizers, checks that every store that
// comes out is a well-formed run of records with the growth step of free room.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "store/byte_order.h"
#include "store/format.h"
#include "store/loader.h"

namespace {

bool wellFormed(const qd::RecordStore& store) {
    const auto bytes = store.bytes();
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < qd::format::kRecordHeaderSize) {
            return false;
        }
        const std::size_t length = qd::readLe16(&bytes[at + qd::format::kRecordNumberSize]);
        if (length <= qd::format::kRecordHeaderSize || length > bytes.size() - at ||
            bytes[at + length - 1] != qd::format::kUnitSeparator) {
            return false;
        }
        at += length;
    }
    return store.capacity() == store.length() + qd::format::kStoreGrowthStep;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qd::LoadResult result = qd::loadDirectoryFromBytes({data, size}, "fuzz.qd");
    if (result.usable() && (!wellFormed(result.directory->residential.store) ||
                            !wellFormed(result.directory->organisation.store))) {
        std::abort();
    }
    return 0;
}
