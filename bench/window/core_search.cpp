/*
 * Answers searches directly from the residential table and compares the answers with what a grid
 * shows. The text goes through Windows-1251 into a pattern, and the table search returns record
 * positions plus a flag for further matches. Word selection runs the same search on sampled house
 * numbers.
 */
#include "window/core_search.h"

#include <algorithm>

#include "search/record_cells.h"
#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "search/text_match.h"
#include "store/directory.h"
#include "window/platform/string_grid.h"
#include "window/platform/text_conversion.h"

namespace qd::bench {
namespace {

constexpr std::size_t kStreetField = 2;
constexpr std::size_t kHouseField = 3;
// Records apart between two probes for a word, so that the probes cover the store.
constexpr std::size_t kProbeStride = 4000;
constexpr int kProbes = 250;

// Columns count from 1, which leaves 0 to say that no column shows the field.
int columnOf(const Table& table, std::size_t field) {
    for (int column = 1; column <= table.columnCount; ++column) {
        if (static_cast<std::size_t>(table.fields.fieldOfColumn[column]) == field) {
            return column;
        }
    }
    return 0;
}

bool holdsLetter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0xC0;  // Cyrillic in Windows-1251
    });
}

}  // namespace

// Input other than the search line becomes a detailed search with only the street filled in. The
// cache is new on each call, so no earlier search can influence the result.
SearchResults coreResults(const Directory& directory, SearchInput input, const QString& text) {
    const Table& table = directory.residential;
    std::string pattern;
    SearchMode mode = SearchMode::Universal;
    if (input == SearchInput::SearchLine) {
        pattern = buildUniversalPattern(toCp1251(text));
    } else {
        DetailTexts texts;
        texts[kStreetField] = toCp1251(text);
        pattern = buildDetailedPattern(TableKind::Residential, texts, table.fields,
                                       directory.header.numberLength())
                      .pattern;
        mode = SearchMode::Detailed;
    }
    SearchCache cache;
    SearchResults results;
    searchTable(table, cache, pattern, mode, results);
    return results;
}

bool listsResults(const StringGrid& grid, const SearchResults& results) {
    const int count = static_cast<int>(results.positions.size());
    if (count == 0) {
        return grid.isHidden();
    }
    // Row 0 holds the captions: 1000 results with more to come need 1 + 1000 + 1 = 1002 rows, the
    // continuation in row 1001.
    if (grid.isHidden() || grid.rowCount() != 1 + count + (results.more ? 1 : 0)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const auto id = grid.record(1 + i);
        if (!id || id->hint != results.positions[static_cast<std::size_t>(i)]) {
            return false;
        }
    }
    return !results.more || grid.cell(0, 1 + count) == kContinuationCell;
}

QString listedText(const SearchResults& results) {
    return QString::number(results.positions.size()) + (results.more ? "+" : "");
}

CountedWord houseWordNear(const Directory& directory, std::size_t wanted) {
    const Table& table = directory.residential;
    const int houseColumn = columnOf(table, kHouseField);
    CountedWord found;
    // The largest value lets the first candidate win; later ones must be strictly closer, so a tie
    // keeps the earlier word. Without any candidate the returned word is empty and its count 0.
    std::size_t bestDistance = SIZE_MAX;
    std::size_t p = 1;
    for (int probe = 0; probe < kProbes && houseColumn > 0 && p <= table.store.length(); ++probe) {
        const auto record = table.store.recordAt(p);
        if (!record) {
            break;
        }
        const std::string house =
            LowerCyrillic(recordCell(record->text, houseColumn, table.columnCount));
        if (holdsLetter(house)) {
            const QString word = fromCp1251(house);
            const SearchResults results = coreResults(directory, SearchInput::SearchLine, word);
            // A cut-off list counts one more than it shows, so 1000 listed with more behind them
            // rank as 1001.
            const std::size_t count = results.positions.size() + (results.more ? 1 : 0);
            const std::size_t distance = count > wanted ? count - wanted : wanted - count;
            if (distance < bestDistance) {
                bestDistance = distance;
                found = {word, count};
            }
        }
        // Positions are stepped record by record up to the stride. The 250 probes thus reach about
        // a million records, and a shorter store ends the loop early.
        for (std::size_t skip = 0; skip < kProbeStride && p <= table.store.length(); ++skip) {
            p = table.store.nextPosition(p);
        }
    }
    return found;
}

}  // namespace qd::bench
