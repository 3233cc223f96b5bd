#include "store/change_list.h"

#include "store/format.h"

namespace qd {

bool ChangeList::addIfAbsent(std::uint32_t number, std::string_view text) {
    return m_entries.try_emplace(number, text).second;
}

void ChangeList::record(std::uint32_t number, std::string_view text) {
    m_entries.insert_or_assign(number, std::string(text));
}

void ChangeList::recordDeletion(std::uint32_t number) {
    record(number, format::kDeletionMarker);
}

}  // namespace qd
