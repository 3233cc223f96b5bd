// Reads arbitrary bytes as a save journal. A journal that passes its check must encode back to
// exactly the same bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "store/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    qd::Journal journal;
    if (qd::decodeJournal(bytes, journal)) {
        const std::vector<std::uint8_t> again = qd::encodeJournal(journal);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) {
            std::abort();
        }
    }
    return 0;
}
