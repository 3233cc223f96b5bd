// Loads arbitrary bytes as a directory file. Besides the sanitizers, checks that every store that
// comes out is a well-formed run of records with the growth step of free room.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "store/loader.h"
#include "store_shape.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qd::LoadResult result = qd::loadDirectoryFromBytes({data, size}, "fuzz.qd");
    if (result.usable() && (!qd::fuzz::wellFormed(result.directory->residential.store) ||
                            !qd::fuzz::wellFormed(result.directory->organisation.store))) {
        std::abort();
    }
    return 0;
}
