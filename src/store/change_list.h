#pragma once

// One table's changes since the last optimisation: per record number the new record text, or the
// deletion marker (the unit separator alone). Kept sorted by record key.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace qd {

class ChangeList {
public:
    using Entries = std::map<std::uint32_t, std::string>;

    static bool isDeletion(std::string_view text) { return text == "\x1F"; }

    // Adds the entry when its number is not yet present (the first entry of a key wins).
    bool addIfAbsent(std::uint32_t number, std::string_view text);
    // Sets the entry of the number to the text, creating it when absent.
    void record(std::uint32_t number, std::string_view text);
    void recordDeletion(std::uint32_t number);

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Entries& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }

private:
    Entries m_entries;
};

}  // namespace qd
