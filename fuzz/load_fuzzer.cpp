// Loads arbitrary bytes as a directory file. Besides the sanitizers, checks that every store that
// comes out is a well-formed run of records with the growth step of free room, and that a walk of
// each table's base as it is inflated passes exactly the records of its store, or finds the
// damage that loading found.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "store/base_walk.h"
#include "store/loader.h"
#include "store_shape.h"

namespace {

using Records = std::vector<std::pair<std::uint32_t, std::string>>;

Records storeRecords(const qd::RecordStore& store) {
    Records records;
    for (std::size_t position = 1; position <= store.length();
         position = store.nextPosition(position)) {
        const auto record = store.recordAt(position);
        if (!record) {
            std::abort();
        }
        records.emplace_back(record->number, std::string(record->text));
    }
    return records;
}

// The walk's records, or false when it found the base damaged.
bool walked(const std::uint8_t* data, std::size_t size, qd::TableKind table, Records& records) {
    qd::LoadOptions options;
    options.onlyTable = table;
    options.leaveBaseUnbuilt = true;
    qd::LoadResult loaded = qd::loadDirectoryFromBytes({data, size}, "fuzz.qd", options);
    if (!loaded.usable()) {
        return false;
    }
    const auto end = qd::walkBaseRecords(loaded.unbuiltBase, loaded.directory->table(table).changes,
                                         [&records](std::uint32_t number, std::string_view text) {
                                             records.emplace_back(number, std::string(text));
                                             return true;
                                         });
    return end == qd::WalkEnd::Ended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qd::LoadResult result = qd::loadDirectoryFromBytes({data, size}, "fuzz.qd");
    if (result.usable() && (!qd::fuzz::wellFormed(result.directory->residential.store) ||
                            !qd::fuzz::wellFormed(result.directory->organisation.store))) {
        std::abort();
    }
    bool allSound = true;
    for (const qd::TableKind table : {qd::TableKind::Residential, qd::TableKind::Organisation}) {
        Records records;
        const bool sound = walked(data, size, table, records);
        if (result.usable() &&
            (!sound || records != storeRecords(result.directory->table(table).store))) {
            std::abort();
        }
        allSound = allSound && sound;
    }
    if (result.status == qd::LoadStatus::DamagedBase && allSound) {
        std::abort();
    }
    return 0;
}
