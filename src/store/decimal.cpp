/*
 * Formats integers with zero padding and parses decimal text strictly, within the 32-bit signed
 * range.
 */
#include "store/decimal.h"

#include <charconv>

namespace qd {

std::string zeroPadded7(std::uint64_t value) {
    std::string digits = std::to_string(value);
    if (digits.size() < 7) {
        digits.insert(0, 7 - digits.size(), '0');
    }
    return digits;
}

std::int64_t decimalOrMinusOne(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus sign but no plus, so the plus is stripped by hand; without this
        // test "+-5" would read as -5.
        if (!text.empty() && text.front() == '-') {
            return -1;
        }
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < INT32_MIN || value > INT32_MAX) {
        return -1;
    }
    return value;
}

}  // namespace qd
