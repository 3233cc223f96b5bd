// Keystrokes over every town: each scenario of the window benchmark typed letter by letter, from
// empty caches, searched over all towns, against the single-town search of the same keystrokes.

#include <algorithm>
#include <cstdio>

#include "common/timing.h"
#include "search/processor_count.h"
#include "search/record_cells.h"
#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "search/store_search.h"
#include "store/cp1251.h"
#include "towns/towns_data.h"

namespace qd::bench {
namespace {

// Measures how long a search takes after each typed character, over all towns and over the first
// alone, and appends the results to the caller's figures. benchKeystrokes needs at least one town,
// since both the one-town list and the probed house word come from the front of the list. For each
// scenario, typed turns growing prefixes into queries through queryOf and times them, while
// matches separately counts what the whole text lists. The per-keystroke times of the scenarios
// are then pooled for the closing figures and the scaling ratio.
constexpr double kMedianTarget = 16;
constexpr double kWorstTarget = 50;
constexpr std::size_t kStreetField = 2;
constexpr std::size_t kHouseField = 3;
constexpr std::size_t kAboutHundred = 100;
// With 60 probes this far apart, the last one falls 59 * 16000 = 944000 records after the first,
// if the store is that long.
constexpr std::size_t kProbeStride = 16000;
constexpr int kProbes = 60;

struct Scenario {
    const char* name;
    std::string text;  // UTF-8
    bool street;       // typed into the street edit of the detailed mode
};

// The query after the first `letters` characters of the scenario's text.
TownQuery queryOf(const Scenario& scenario, std::size_t letters) {
    // Copies whole characters, because half of one would not convert to CP1251. The text must hold
    // only ASCII and two-byte characters: for "ленина" and 2 letters, typed becomes "ле", 4 bytes.
    std::string typed;
    std::size_t count = 0;
    for (std::size_t i = 0; i < scenario.text.size() && count < letters; ++count) {
        std::size_t length = (static_cast<unsigned char>(scenario.text[i]) & 0x80) != 0 ? 2 : 1;
        typed += scenario.text.substr(i, length);
        i += length;
    }
    TownQuery query;
    if (scenario.street) {
        query.mode = SearchMode::Detailed;
        query.details[0][kStreetField] = utf8ToCp1251(typed);
    } else {
        query.line = utf8ToCp1251(typed);
    }
    return query;
}

std::size_t letterCount(const std::string& utf8) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so the 16 bytes of
    // "кузнецов" count as 8.
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::size_t matches(TownSearch& search, const TownList& towns, const TownQuery& query) {
    const auto results = search.run(towns, query);
    const auto& listed = results->table(TableKind::Residential);
    // A list that was cut short counts one more than its rows, which sets it apart from a complete
    // list of the same length: 100 rows with more set give 101.
    return listed.rows.size() + (listed.more ? 1 : 0);
}

// A house number with a letter whose search in the first town lists closest to 100 records.
std::string houseWordNear(const TownList& towns) {
    const Table& table = towns.front()->residential;
    // Stays 0 when no column holds the house field, and the probe loop below then does not run.
    int column = 0;
    for (int c = 1; c <= table.columnCount; ++c) {
        column = table.fields.fieldOfColumn[c] == static_cast<int>(kHouseField) ? c : column;
    }
    const TownList first{towns.front()};
    TownSearch search(1);
    std::string found;
    std::size_t bestDistance = SIZE_MAX;
    std::size_t p = 1;
    for (int probe = 0; probe < kProbes && column > 0 && p <= table.store.length(); ++probe) {
        const auto record = table.store.recordAt(p);
        if (!record) {
            break;
        }
        const std::string house =
            LowerCyrillic(recordCell(record->text, column, table.columnCount));
        // CP1251 keeps the letters А to я at 0xC0 and above, so "12" is passed over and "12а" is
        // tried.
        if (std::any_of(house.begin(), house.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0xC0; })) {
            TownQuery query;
            query.line = house;
            const std::size_t count = matches(search, first, query);
            // The counts are unsigned, so the smaller is taken from the larger to avoid wrapping:
            // 130 and 70 matches both give 30.
            const std::size_t distance =
                count > kAboutHundred ? count - kAboutHundred : kAboutHundred - count;
            // On a tie the earlier probe stays.
            if (distance < bestDistance) {
                bestDistance = distance;
                found = cp1251ToUtf8(house);
            }
        }
        // p is a position in the store, not a record number, so the stride is walked record by
        // record.
        for (std::size_t skip = 0; skip < kProbeStride && p <= table.store.length(); ++skip) {
            p = table.store.nextPosition(p);
        }
    }
    return found;
}

// Each keystroke's best wall time over the repetitions, each repetition from empty caches.
std::vector<double> typed(const TownList& towns, const Scenario& scenario, int repetitions) {
    const std::size_t letters = letterCount(scenario.text);
    // Larger than any real time, so the first repetition always replaces it.
    std::vector<double> bests(letters, 1e300);
    for (int r = 0; r < repetitions; ++r) {
        // One search object serves all the letters of a repetition, so a keystroke can profit from
        // what the previous ones left in the caches. Creating it outside this loop would let later
        // repetitions start warm.
        TownSearch search;
        for (std::size_t k = 0; k < letters; ++k) {
            // Built before the stopwatch starts, which keeps the conversion of the text out of the
            // measured time.
            const TownQuery query = queryOf(scenario, k + 1);
            const Stopwatch stopwatch;
            search.run(towns, query);
            bests[k] = std::min(bests[k], stopwatch.lap().wall);
        }
    }
    return bests;
}

}  // namespace

void benchKeystrokes(const TownList& towns, int repetitions, std::vector<Figure>& figures) {
    const std::vector<Scenario> scenarios = {
        {"surname letter by letter", "кузнецов", false},
        {"absent word", "ъъйщ", false},
        {"word with about 100 matches", houseWordNear(towns), false},
        {"one letter", "к", false},
        {"two words", "петров ленина", false},
        {"detailed mode, street", "ленина", true},
    };
    const TownList single{towns.front()};
    std::printf(
        "\nKeystrokes, both tables, each keystroke's best of %d repetitions from empty caches; "
        "ms\n%-30s %-16s %8s %8s %8s %8s %8s\n",
        repetitions, "scenario", "typed", "listed", "median", "worst", "1 town", "1 worst");
    // These pool keystrokes, not scenario medians, so longer texts weigh more: "кузнецов" adds
    // eight samples and "к" one.
    std::vector<double> every;
    std::vector<double> everySingle;
    for (const Scenario& scenario : scenarios) {
        const std::vector<double> all = typed(towns, scenario, repetitions);
        const std::vector<double> one = typed(single, scenario, repetitions);
        every.insert(every.end(), all.begin(), all.end());
        everySingle.insert(everySingle.end(), one.begin(), one.end());
        // A separate, untimed search for the table's "listed" column, which covers residential
        // rows only.
        TownSearch search;
        const std::size_t listed =
            matches(search, towns, queryOf(scenario, letterCount(scenario.text)));
        // The typed text goes through padded because printf counts a field's width in bytes, and a
        // Cyrillic letter takes two.
        std::printf("%-30s %s %8zu %8.2f %8.2f %8.2f %8.2f\n", scenario.name,
                    padded(scenario.text, 16).c_str(), listed, median(all), worst(all), median(one),
                    worst(one));
        const std::string name = std::string("keys, ") + scenario.name;
        figures.push_back({name + ": median, all towns", median(all), "ms", kMedianTarget});
        figures.push_back({name + ": worst, all towns", worst(all), "ms", kWorstTarget});
        figures.push_back({name + ": median, one town", median(one), "ms", 0});
    }
    figures.push_back(
        {"keys, every scenario: median, all towns", median(every), "ms", kMedianTarget});
    figures.push_back({"keys, every scenario: worst, all towns", worst(every), "ms", kWorstTarget});
    figures.push_back({"keys, every scenario: median, one town", median(everySingle), "ms", 0});
    figures.push_back({"keys, every scenario: worst, one town", worst(everySingle), "ms", 0});
    const double cores = usableProcessorCount();
    // A ratio of 1.0 means the work grows with the number of towns and spreads perfectly over the
    // cores. With 20 towns, 2 ms for one town and 8 cores, the ideal is 20 * 2 / 8 = 5 ms, so a
    // measured 6 ms gives 1.2.
    figures.push_back(
        {"keys, median all towns / (towns x median one town / cores)",
         median(every) / (static_cast<double>(towns.size()) * median(everySingle) / cores), "x",
         1.0});
}

}  // namespace qd::bench
