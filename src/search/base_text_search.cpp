#include "search/base_text_search.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <iterator>
#include <span>

#include "search/scan_plan.h"
#include "search/search_cache.h"
#include "store/format.h"
#include "store/work_beside.h"

namespace qd {

namespace {

// The base records that the pattern matches, in number order, leaving out those that the change
// list replaces or deletes, up to one more than a listing holds.
class BaseTextScan {
public:
    BaseTextScan(std::span<const std::uint8_t> text, const ChangeList& changes,
                 std::string_view pattern, SearchMode mode)
        : m_text(text), m_changes(changes), m_pattern(pattern), m_mode(mode) {}

    std::vector<FoundRecord> run() {
        const ScanPlan plan = planScan(m_pattern, m_mode, m_text);
        switch (plan.kind) {
            case ScanPlan::Kind::NoRecord:
                break;
            case ScanPlan::Kind::Needle:
                for (std::size_t from = 0; from < m_text.size() && !full();) {
                    const std::size_t hit = findCandidate(plan, m_text, from, m_text.size());
                    if (hit == m_text.size()) {
                        break;
                    }
                    from = test(recordStart(hit));
                }
                break;
            case ScanPlan::Kind::EveryRecord:
                for (std::size_t from = 0; from < m_text.size() && !full();) {
                    from = test(from);
                }
                break;
        }
        return std::move(m_found);
    }

private:
    bool full() const { return m_found.size() > kResultLimit; }

    // The start of the record that holds the byte at `at`, numbering the records passed.
    std::size_t recordStart(std::size_t at) {
        const auto* begin = m_text.data() + m_start;
        const auto* hit = m_text.data() + at;
        const std::size_t separators = separatorCount(m_text.subspan(m_start, at - m_start));
        if (separators == 0) {
            return m_start;
        }
        m_number += static_cast<std::uint32_t>(separators);
        // The record itself is short: the separator before it is found byte by byte.
        const auto before = std::find(std::make_reverse_iterator(hit),
                                      std::make_reverse_iterator(begin), format::kUnitSeparator);
        m_start = static_cast<std::size_t>(before.base() - m_text.data());
        return m_start;
    }

    // Tests the record that starts at `start` and gives where the next one starts.
    std::size_t test(std::size_t start) {
        const auto* separator = static_cast<const std::uint8_t*>(
            std::memchr(m_text.data() + start, format::kUnitSeparator, m_text.size() - start));
        const std::size_t end = static_cast<std::size_t>(separator - m_text.data()) + 1;
        if (!m_changes.entries().contains(m_number)) {
            m_record.assign(1, static_cast<char>(format::kFirstColumnMarker));
            m_record.append(reinterpret_cast<const char*>(m_text.data() + start), end - start);
            if (MatchRecord(m_pattern, m_record, m_mode)) {
                m_found.push_back({m_number, m_record});
            }
        }
        ++m_number;
        m_start = end;
        return end;
    }

    std::span<const std::uint8_t> m_text;
    const ChangeList& m_changes;
    std::string_view m_pattern;
    SearchMode m_mode;
    std::vector<FoundRecord> m_found;
    std::string m_record;
    std::size_t m_start = 0;  // where the record numbered m_number starts
    std::uint32_t m_number = 1;
};

// The entries of the change list that the pattern matches, up to one more than a listing holds.
std::vector<FoundRecord> matchingChanges(const ChangeList& changes, std::string_view pattern,
                                         SearchMode mode) {
    std::vector<FoundRecord> found;
    for (const auto& [number, text] : changes.entries()) {
        if (found.size() > kResultLimit) {
            break;
        }
        if (!ChangeList::isDeletion(text) && MatchRecord(pattern, text, mode)) {
            found.push_back({number, text});
        }
    }
    return found;
}

}  // namespace

std::optional<FoundRecords> searchBaseText(const PackedBase& base, const ChangeList& changes,
                                           std::string_view pattern, SearchMode mode) {
    std::span<const std::uint8_t> text;
    if (!inflateBaseText(base, text)) {
        return std::nullopt;
    }
    // Whether the store could hold the text, checked beside the search.
    std::future<bool> fits = startBeside([text] { return baseTextFits(text); });
    std::vector<FoundRecord> fromBase = BaseTextScan(text, changes, pattern, mode).run();
    const std::vector<FoundRecord> fromChanges = matchingChanges(changes, pattern, mode);
    if (!fits.get()) {
        return std::nullopt;
    }
    // The store holds the records in number order, a change in the place of its base record.
    std::vector<FoundRecord> merged(fromBase.size() + fromChanges.size());
    std::merge(std::make_move_iterator(fromBase.begin()), std::make_move_iterator(fromBase.end()),
               fromChanges.begin(), fromChanges.end(), merged.begin(),
               [](const FoundRecord& a, const FoundRecord& b) { return a.number < b.number; });
    FoundRecords found;
    found.more = merged.size() > kResultLimit;
    merged.resize(std::min(merged.size(), kResultLimit));
    found.rows = std::move(merged);
    return found;
}

}  // namespace qd
