/*
 * Converts the two change lists to one text and back. Parsing walks the bytes once, gathering an
 * entry in a buffer until its unit separator and handing it to the list the record separators have
 * selected. Building writes the lists in the order parsing expects and weaves a bulk-added run
 * into one of them by number.
 */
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
            // Zero can stand for failure because it is no record number, so the key 0000000 is
            // refused the same way.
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
    // Needs at least kRecordKeyDigits bytes, which the caller checks; with fewer, the second
    // substr would throw.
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
            // Stops at kTableCount, one past the last list, so entries after a second record
            // separator are skipped instead of indexing beyond the array.
            table = std::min(table + 1, kTableCount);
        } else if (byte == format::kLineFeed) {
            // Line feeds are dropped wherever they stand, even inside an entry.
            continue;
        } else if (byte != format::kUnitSeparator) {
            entry.append(c);
        } else {
            entry.append(c);
            // The unit separator is already in the buffer, so a full key followed by it counts as
            // an entry; anything shorter is skipped without reporting damage.
            const bool isEntry = entry.bytes().size() > format::kRecordKeyDigits;
            if (isEntry && table < kTableCount && !addEntry(entry, *lists[table])) {
                return ChangeParse::Damaged;
            }
            entry.clear();
        }
    }
    return ChangeParse::Complete;
}

std::string buildChangeText(const ChangeList& residential, const ChangeList& organisation,
                            const AddedRun* added) {
    const std::size_t addedCount =
        added == nullptr
            ? 0
            : static_cast<std::size_t>(std::count(added->texts.begin(), added->texts.end(),
                                                  static_cast<char>(format::kUnitSeparator)));
    std::string text;
    // An upper bound for a single reserve: the 1 is the record separator, and appendEntry may cut
    // entries shorter.
    std::size_t size = 1;
    for (const ChangeList* list : {&residential, &organisation}) {
        for (const auto& [number, entry] : list->entries()) {
            size += format::kRecordKeyDigits + entry.size();
        }
    }
    if (added != nullptr) {
        size += added->texts.size() + addedCount * format::kRecordKeyDigits;
    }
    text.reserve(size);
    const auto appendEntry = [&text](std::uint32_t number, std::string_view entry) {
        const std::size_t separator = entry.find(static_cast<char>(format::kUnitSeparator));
        text += recordKey(number);
        text.append(entry.substr(0, separator == std::string::npos ? entry.size() : separator + 1));
    };
    const auto appendList = [&](const ChangeList& list, TableKind table) {
        const bool withRun = added != nullptr && added->table == table;
        // 64 bits keep first + addedCount from wrapping. Without a run both bounds are 0, so every
        // entry passes the range test below.
        const std::uint64_t first = withRun ? added->first : 0;
        const std::uint64_t end = withRun ? first + addedCount : 0;
        std::uint64_t next = first;
        std::string_view run = withRun ? std::string_view(added->texts) : std::string_view();
        const auto appendRunBelow = [&](std::uint64_t limit) {
            for (; next < std::min(limit, end); ++next) {
                // run begins with the text of record next, so both must advance together. The find
                // succeeds because end comes from the count of separators.
                const std::size_t length = run.find(static_cast<char>(format::kUnitSeparator)) + 1;
                appendEntry(static_cast<std::uint32_t>(next), run.substr(0, length));
                run.remove_prefix(length);
            }
        };
        // The run's records take the place of the entries under their numbers, in key order.
        for (const auto& [number, entry] : list.entries()) {
            // With first 5 and three records, end is 8: entries 3, 6 and 9 give 3, then run
            // records 5, 6 and 7, then 9.
            appendRunBelow(number);
            if (number < first || number >= end) {
                appendEntry(number, entry);
            }
        }
        // Writes the run records left after the last entry, or the whole run when the list is
        // empty.
        appendRunBelow(end);
    };
    appendList(residential, TableKind::Residential);
    text.push_back(static_cast<char>(format::kRecordSeparator));
    appendList(organisation, TableKind::Organisation);
    return text;
}

}  // namespace qd
