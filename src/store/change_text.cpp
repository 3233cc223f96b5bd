#include "store/change_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "store/decimal.h"
#include "store/format.h"

namespace qd {

namespace {

constexpr std::size_t kTableCount = 2;
// Longest entry that can still be a record: key, text, and one byte that tells it is too long.
constexpr std::size_t kLongestUsefulEntry = format::kRecordKeyDigits + format::kMaxStoredText + 1;

// The record number of a 7-digit key, or 0 when the key is not one.
std::uint32_t keyNumber(std::string_view key) {
    std::uint32_t number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') {
            return 0;
        }
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return number;
}

// Collects the bytes of one entry; stops growing once the entry is too long to be a record.
class EntryBuffer {
public:
    void append(char c) {
        if (m_bytes.size() < kLongestUsefulEntry) {
            m_bytes.push_back(c);
        } else {
            m_overlong = true;
        }
    }
    std::string_view bytes() const { return m_bytes; }
    bool overlong() const { return m_overlong; }
    void clear() {
        m_bytes.clear();
        m_overlong = false;
    }

private:
    std::string m_bytes;
    bool m_overlong = false;
};

// Adds a completed entry (ending with the unit separator) to its list; false when it cannot be
// a record.
bool addEntry(const EntryBuffer& entry, ChangeList& list) {
    const std::string_view bytes = entry.bytes();
    const std::uint32_t number = keyNumber(bytes.substr(0, format::kRecordKeyDigits));
    const std::string_view text = bytes.substr(format::kRecordKeyDigits);
    if (number == 0 || entry.overlong() || text.size() > format::kMaxStoredText) {
        return false;
    }
    list.addIfAbsent(number, text);
    return true;
}

}  // namespace

ChangeParse parseChangeText(std::string_view text, ChangeList& residential,
                            ChangeList& organisation) {
    ChangeList* lists[kTableCount] = {&residential, &organisation};
    std::size_t table = 0;
    EntryBuffer entry;
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == format::kRecordSeparator) {
            table = std::min(table + 1, kTableCount);
        } else if (byte == format::kLineFeed) {
            continue;
        } else if (byte != format::kUnitSeparator) {
            entry.append(c);
        } else {
            entry.append(c);
            const bool isEntry = entry.bytes().size() > format::kRecordKeyDigits;
            if (isEntry && table < kTableCount && !addEntry(entry, *lists[table])) {
                return ChangeParse::Damaged;
            }
            entry.clear();
        }
    }
    return ChangeParse::Complete;
}

std::string buildChangeText(const ChangeList& residential, const ChangeList& organisation) {
    std::string text;
    std::size_t size = 1;
    for (const ChangeList* list : {&residential, &organisation}) {
        for (const auto& [number, entry] : list->entries()) {
            size += format::kRecordKeyDigits + entry.size();
        }
    }
    text.reserve(size);
    const auto appendList = [&text](const ChangeList& list) {
        for (const auto& [number, entry] : list.entries()) {
            const std::size_t separator = entry.find(static_cast<char>(format::kUnitSeparator));
            text += recordKey(number);
            text.append(entry, 0, separator == std::string::npos ? entry.size() : separator + 1);
        }
    };
    appendList(residential);
    text.push_back(static_cast<char>(format::kRecordSeparator));
    appendList(organisation);
    return text;
}

}  // namespace qd
