#pragma once

// Order and lookup of the chooser's entries (UTF-8). Letter case is folded for Latin and
// Cyrillic letters, which are the ones directory names use.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qd {

// Latin and Cyrillic capitals become small letters; every other byte stays.
std::string foldCase(std::string_view text);

// Russian alphabetical order ignoring letter case: Cyrillic before Latin, "ё" beside "е". Texts
// that differ only there put "е" before "ё" and small before capital letters, so the order is
// total.
bool entryLess(const std::string& a, const std::string& b);

using EntryOrder = std::function<bool(const std::string&, const std::string&)>;

// The entry equal to `text`, else the first one equal ignoring letter case. The exact match
// comes first because on Linux names that differ in case are different files.
std::optional<std::size_t> findEntry(const std::vector<std::string>& entries,
                                     std::string_view text);

}  // namespace qd
