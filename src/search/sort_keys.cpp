#include "search/sort_keys.h"

#include <map>

#include "store/decimal.h"
#include "store/format.h"

namespace qd {

namespace {

constexpr std::size_t kNumberDigits = 7;
constexpr std::string_view kFiller = "\xFF\xFF\xFF";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string paddedCellText(std::string_view cell) {
    std::size_t digits = 0;
    while (digits < cell.size() && isDigit(cell[digits])) {
        ++digits;
    }
    if (digits == 0 || digits > kNumberDigits) {
        return std::string(cell);
    }
    return std::string(kNumberDigits - digits, '0') + std::string(cell);
}

std::string sortKey(std::string_view cell, std::uint32_t position) {
    std::string key = paddedCellText(cell);
    key += kFiller;
    key += static_cast<char>(format::kUnitSeparator);
    key += zeroPadded7(position);
    return key;
}

std::vector<std::uint32_t> sortedPositions(std::span<const SortRow> rows, const SortKeyLess& less) {
    if (rows.size() < 2) {
        return {};
    }
    // A key the comparison finds equal to one already held is dropped, as in a sorted list
    // without duplicates; the position in every key keeps that from happening between rows.
    auto keyLess = [&less](const std::string& a, const std::string& b) { return less(a, b); };
    std::map<std::string, std::uint32_t, decltype(keyLess)> keys(keyLess);
    for (const SortRow& row : rows) {
        if (row.record > 0) {
            keys.emplace(sortKey(row.cell, row.record), row.record);
        }
    }
    std::vector<std::uint32_t> order;
    order.reserve(keys.size());
    for (const auto& entry : keys) {
        order.push_back(entry.second);
    }
    return order;
}

}  // namespace qd
