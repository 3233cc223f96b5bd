// Pastes arbitrary bytes into a loaded directory, as clipboard text or as import lines. The first
// byte chooses the table and the line ends, the rest is the text. The store must stay a
// well-formed run holding one new record per counted line, and a save of the result must load
// back to the same records.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "directory_image.h"
#include "editing/paste.h"
#include "store/change_text.h"
#include "store/loader.h"
#include "store_shape.h"

namespace {

constexpr std::int32_t kStoreReserve = 64;

std::size_t recordCount(const qd::RecordStore& store) {
    std::size_t count = 0;
    for (std::size_t position = 1; position <= store.length();
         position = store.nextPosition(position)) {
        ++count;
    }
    return count;
}

bool sameRecords(const qd::Directory& a, const qd::Directory& b) {
    return std::ranges::equal(a.residential.store.bytes(), b.residential.store.bytes()) &&
           std::ranges::equal(a.organisation.store.bytes(), b.organisation.store.bytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const qd::LoadResult loaded =
        qd::loadDirectoryFromBytes(qd::fuzz::directoryFile(kStoreReserve, ""), "fuzz.qd");
    if (!loaded.usable()) {
        std::abort();
    }
    qd::Directory& directory = *loaded.directory;
    qd::Table& table = (data[0] & 1) != 0 ? directory.organisation : directory.residential;
    const qd::LineEnds lineEnds =
        (data[0] & 2) != 0 ? qd::LineEnds::Any : qd::LineEnds::CarriageReturn;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::size_t before = recordCount(table.store);
    const auto added = qd::pasteRecords(table, text, lineEnds);
    if (!added || !qd::fuzz::wholeRecords(table.store) ||
        recordCount(table.store) != before + added->added) {
        std::abort();
    }

    const std::string changes =
        qd::buildChangeText(directory.residential.changes, directory.organisation.changes);
    const qd::LoadResult saved =
        qd::loadDirectoryFromBytes(qd::fuzz::directoryFile(kStoreReserve, changes), "fuzz.qd");
    if (!saved.usable() || !sameRecords(directory, *saved.directory)) {
        std::abort();
    }
    return 0;
}
