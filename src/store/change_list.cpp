/*
 * Keeps the latest text per record number, and beside it two disjoint sets of the numbers changed
 * here: edited and added. Entries from addIfAbsent enter neither set.
 */
#include "store/change_list.h"

#include <utility>
#include <vector>

#include "store/format.h"

namespace qd {

bool ChangeList::addIfAbsent(std::uint32_t number, std::string_view text) {
    return m_entries.try_emplace(number, text).second;
}

void ChangeList::record(std::uint32_t number, std::string_view text) {
    m_entries.insert_or_assign(number, std::string(text));
    // An added record that is edited or deleted later still counts as added.
    if (!m_added.contains(number)) {
        m_edited.insert(number);
    }
}

void ChangeList::recordAdded(std::uint32_t number, std::string_view text) {
    m_entries.insert_or_assign(number, std::string(text));
    m_edited.erase(number);
    m_added.insert(number);
}

void ChangeList::forgetOwnChanges() {
    m_edited.clear();
    m_added.clear();
}

void ChangeList::takeWrittenNumbers(const Renumbering& written) {
    // All entries are taken out before any goes back, since old and new numbers may overlap: with
    // 5 to 6 and 6 to 7, moving 5 directly would overwrite 6. Each number needs an entry, or at()
    // throws.
    std::vector<std::pair<std::uint32_t, std::string>> moved;
    for (const auto& [number, writtenAs] : written) {
        moved.emplace_back(writtenAs, std::move(m_entries.at(number)));
        m_entries.erase(number);
        m_added.erase(number);
    }
    // A number given may be that of a record added and deleted again, which the save left out.
    for (auto& [number, text] : moved) {
        m_added.erase(number);
        m_edited.insert(number);
        m_entries.insert_or_assign(number, std::move(text));
    }
}

void ChangeList::clear() {
    m_entries.clear();
    forgetOwnChanges();
}

void ChangeList::recordDeletion(std::uint32_t number) {
    record(number, format::kDeletionMarker);
}

}  // namespace qd
