#pragma once

// Record keys and locator texts: integers as zero-padded decimal text and back.

#include <cstdint>
#include <string>
#include <string_view>

namespace qd {

// The integer as decimal text zero-padded on the left to at least 7 digits.
std::string zeroPadded7(std::uint64_t value);

// The record key of a record number ("0000001").
inline std::string recordKey(std::uint32_t number) {
    return zeroPadded7(number);
}

// Decimal text (optionally signed) read as an integer; -1 when it is not one as a whole.
std::int64_t decimalOrMinusOne(std::string_view text);

}  // namespace qd
