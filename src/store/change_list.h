#pragma once

// One table's changes since the last optimisation: per record number the new record text, or the
// deletion marker (the unit separator alone). Kept sorted by record key. The list also knows
// which of its entries this program made since the directory was loaded, and which of those are
// records it added, so that a save can put them on top of what another program saved meanwhile.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace qd {

class ChangeList {
public:
    using Entries = std::map<std::uint32_t, std::string>;
    // Record numbers here -> the numbers the same records have elsewhere.
    using Renumbering = std::map<std::uint32_t, std::uint32_t>;

    static bool isDeletion(std::string_view text) { return text == "\x1F"; }

    // Adds the entry when its number is not yet present (the first entry of a key wins).
    bool addIfAbsent(std::uint32_t number, std::string_view text);
    // Sets the entry of the number to the text, creating it when absent.
    void record(std::uint32_t number, std::string_view text);
    // The same for a record this program adds under a new number.
    void recordAdded(std::uint32_t number, std::string_view text);
    void recordDeletion(std::uint32_t number);

    // Numbers of existing records changed or deleted since loading, and of records added since.
    const std::set<std::uint32_t>& edited() const { return m_edited; }
    const std::set<std::uint32_t>& added() const { return m_added; }
    // After a save: what is in the file no longer counts as this program's own.
    void forgetOwnChanges();
    // After a merged save that could not be read back: the added records stand in the file under
    // the `written` numbers, and from now on count as this program's changes of those records,
    // so that merging again puts them there once more instead of adding them twice.
    void takeWrittenNumbers(const Renumbering& written);

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Entries& entries() const { return m_entries; }
    void clear();

private:
    Entries m_entries;
    std::set<std::uint32_t> m_edited;
    std::set<std::uint32_t> m_added;
};

}  // namespace qd
