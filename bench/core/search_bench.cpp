// Universal searches over the large residential store against `grep -c -F` on the same records.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench_data.h"
#include "search/search_cache.h"
#include "search/store_search.h"
#include "store/cp1251.h"
#include "store/directory.h"

namespace qd::bench {
namespace {

// Value of grid column `column` of a record text (Windows-1251).
std::string columnValue(std::string_view text, int column) {
    // The byte that opens a column's value equals the column number, so column 4 is looked up as
    // byte 4. A record without that byte yields an empty value.
    const auto start = text.find(static_cast<char>(column));
    if (start == std::string_view::npos) {
        return {};
    }
    // The value ends before the next column marker or the 0x1F byte. If neither follows, end is
    // npos and substr cuts the oversized length down to the rest of the text.
    const auto end = text.find_first_of("\x01\x02\x03\x04\x05\x06\x07\x08\x1F", start + 1);
    return std::string(text.substr(start + 1, end - start - 1));
}

std::size_t countMatches(const std::string& pattern) {
    const Table& table = loadedLarge().residential;
    SearchCache cache;
    SearchResults results;
    searchTable(table, cache, pattern, SearchMode::Universal, results);
    // When the search reports more matches than it listed, one is added, so the count is then a
    // lower bound: 1000 listed with more set gives 1001.
    return results.positions.size() + (results.more ? 1 : 0);
}

std::string lowered(std::string text) {
    for (char& c : text) {
        const auto b = static_cast<unsigned char>(c);
        // In Windows-1251 the capitals 0xC0 to 0xDF lie 0x20 below their small letters, so 0xC2
        // becomes 0xE2. Other bytes, ASCII letters among them, stay as they are.
        if (b >= 0xC0 && b <= 0xDF) {
            c = static_cast<char>(b + 0x20);
        }
    }
    return text;
}

// Absent words: of rare letters, and of letters that nearly every record holds.
const std::string kAbsentRare = "\xFA\xFA\xE9\xF9";    // "ъъйщ"
const std::string kAbsentCommon = "\xEE\xE2\xEE\xE2";  // "овов"
const std::string kAbsentStreet = "\xF3\xEB.\xF3";     // "ул.у"

// Query words in Windows-1251, kept without the closing 0x1F; the code that searches for them
// appends it.
struct Queries {
    std::string hundredWord;
    std::size_t hundredCount = 0;
    std::string twoWords;
    std::string wideQuery;    // fewer than 1000 results
    std::string narrowQuery;  // the same with one more letter
};

// A house with a letter ("68в") whose search finds close to 100 records: among the houses whose
// own count is near 100, the one whose search count (which also finds "168в") is nearest.
std::pair<std::string, std::size_t> wordNearHundred() {
    constexpr std::size_t kWanted = 100;
    const auto distance = [](std::size_t count) {
        // The larger is on the left in both branches because the unsigned difference would wrap
        // below zero: 97 gives 3 and 104 gives 4.
        return count > kWanted ? count - kWanted : kWanted - count;
    };
    const RecordStore& store = loadedLarge().residential.store;
    std::map<std::string, std::size_t> houses;
    for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
        const std::string house = lowered(columnValue(store.recordAt(p)->text, 4));
        // With a signed char, bytes from 0x80 up are negative, so this keeps houses that hold a
        // Cyrillic letter and drops plain numbers.
        if (std::any_of(house.begin(), house.end(), [](char c) { return c < 0; })) {
            ++houses[house];
        }
    }
    std::vector<std::pair<std::string, std::size_t>> candidates(houses.begin(), houses.end());
    std::sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
        return distance(a.second) < distance(b.second);
    });
    // Each remaining candidate costs a search of the table, so only the 20 whose own counts lie
    // nearest to 100 are tried.
    candidates.resize(std::min<std::size_t>(candidates.size(), 20));
    std::pair<std::string, std::size_t> best{"", 0};
    for (const auto& candidate : candidates) {
        const std::size_t count = countMatches(candidate.first + "\x1F");
        // The first candidate is taken whatever its count, and a later one must be strictly
        // nearer. With no candidates the result is an empty word and 0.
        if (best.first.empty() || distance(count) < distance(best.second)) {
            best = {candidate.first, count};
        }
    }
    return best;
}

// Picks a word with about 100 matches, and from one record a two-word query and a pair of queries
// for the cached narrowing.
Queries chooseQueries() {
    Queries q;
    std::tie(q.hundredWord, q.hundredCount) = wordNearHundred();
    const RecordStore& store = loadedLarge().residential.store;
    std::size_t p = 1;
    // Takes 16000 steps from the first record, so the sample is the 16001st. The fixed choice
    // gives the same queries for the same directory on every run.
    for (int skip = 0; skip < 16000 && p <= store.length(); ++skip) {
        p = store.nextPosition(p);
    }
    const auto record = store.recordAt(p);
    const std::string subscriber = lowered(columnValue(record->text, 2));
    const std::string street = lowered(columnValue(record->text, 3));
    const std::string surname = subscriber.substr(0, subscriber.find(' '));
    q.twoWords = surname + " " + street.substr(0, street.find(' '));
    // Without a blank find returns npos, and npos + 1 wraps to 0, so name is then the whole value.
    const std::string name = subscriber.substr(subscriber.find(' ') + 1);
    // Lengthens the given part until the query is selective enough. If one letter finds 1400
    // records and two find 600, the wide query has two letters and the narrow one three. The bound
    // keeps a letter in reserve for the narrow query; if no length qualifies, both stay empty.
    for (std::size_t letters = 1; letters + 1 < name.size(); ++letters) {
        const std::string wide = surname + " " + name.substr(0, letters);
        if (countMatches(wide + "\x1F") < 1000) {
            q.wideQuery = wide;
            q.narrowQuery = surname + " " + name.substr(0, letters + 1);
            break;
        }
    }
    std::printf(
        "Queries: ~100 matches \"%s\" (%zu), two words \"%s\", narrowing \"%s\" -> \"%s\"\n",
        cp1251ToUtf8(q.hundredWord).c_str(), q.hundredCount, cp1251ToUtf8(q.twoWords).c_str(),
        cp1251ToUtf8(q.wideQuery).c_str(), cp1251ToUtf8(q.narrowQuery).c_str());
    return q;
}

const Queries& queries() {
    // Choosing scans the store and runs many searches, so it is done once, on first use. The
    // benchmarks ask for their words before their timed loops start.
    static const Queries q = chooseQueries();
    return q;
}

// The residential records as TSV (values only), the text that grep reads.
const std::string& tsvFile() {
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / "qd-bench" / "residential.tsv";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        const RecordStore& store = loadedLarge().residential.store;
        std::string line;
        for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
            const auto text = store.recordAt(p)->text;
            // Drops the first and last byte, the opening marker and the closing 0x1F. The inner
            // markers become tabs below, so bytes 1 A 2 B 0x1F give A, tab, B. One line per record
            // lets grep's line count stand for records.
            line.assign(text.substr(1, text.size() - 2));
            for (char& c : line) {
                if (static_cast<unsigned char>(c) <= 8) {
                    c = '\t';
                }
            }
            line += '\n';
            out << line;
        }
        // The stream closes as the lambda returns, so the file is complete before a caller gets
        // its path.
        return file.string();
    }();
    return path;
}

// grep started directly, without a shell, its output thrown away.
int runGrep(const std::string& word) {
    // These strings own the memory that argv points into, so the vector must not change or go away
    // before the spawn. The "--" keeps a word with a leading dash from being read as an option.
    std::vector<std::string> arguments{"grep", "-c", "-F", "--", word, tsvFile()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // The C locale makes grep compare plain bytes, which Windows-1251 text needs. This is the
    // child's entire environment; posix_spawnp still finds grep through the parent's PATH.
    char locale[] = "LC_ALL=C";
    char* environment[] = {locale, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Stays -1 if grep cannot be started. For an absent word grep exits with 1, which waitpid
    // reports as 256, so the caller tests for -1 rather than for non-zero.
    int status = -1;
    if (posix_spawnp(&child, "grep", &actions, nullptr, argv.data(), environment) == 0) {
        waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void grepAnchor(benchmark::State& state) {
    for (auto _ : state) {
        // An absent word forces grep to read to the end of the file, as the absent searches must
        // walk the whole store.
        if (runGrep(kAbsentRare) == -1) {
            state.SkipWithError("grep failed");
        }
    }
}

// The memory-bandwidth floor: memchr over the whole residential store for its rarest byte.
void memchrAnchor(benchmark::State& state) {
    const auto bytes = loadedLarge().residential.store.bytes();
    // Found before the loop, so that counting the bytes is not part of the measured time.
    const std::uint8_t rarest = rarestByte(bytes);
    std::size_t found = 0;
    for (auto _ : state) {
        found = countWithMemchr(bytes, rarest);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void searchWalk(benchmark::State& state, const std::string& words) {
    const Table& table = loadedLarge().residential;
    const std::string pattern = words + "\x1F";
    SearchCache cache;
    SearchResults results;
    for (auto _ : state) {
        // Without this, later iterations could draw on the results of the one before and would no
        // longer measure a full walk.
        cache.clear();
        searchTable(table, cache, pattern, SearchMode::Universal, results);
        benchmark::DoNotOptimize(results.positions.data());
    }
    state.counters["listed"] = static_cast<double>(results.positions.size());
}

void absentRare(benchmark::State& state) {
    searchWalk(state, kAbsentRare);
}
void absentCommon(benchmark::State& state) {
    searchWalk(state, kAbsentCommon);
}
void absentStreet(benchmark::State& state) {
    searchWalk(state, kAbsentStreet);
}
void hundredWord(benchmark::State& state) {
    searchWalk(state, queries().hundredWord);
}
void twoWords(benchmark::State& state) {
    searchWalk(state, queries().twoWords);
}
// The same query as in narrowCached, so the two times differ only by what the cache saves.
void narrowFullWalk(benchmark::State& state) {
    searchWalk(state, queries().narrowQuery);
}

void narrowCached(benchmark::State& state) {
    const Table& table = loadedLarge().residential;
    SearchCache cache;
    SearchResults results;
    // The wide search fills the cache outside the timed loop. The cache is not cleared afterwards,
    // since narrowing from it is what is measured.
    searchTable(table, cache, queries().wideQuery + "\x1F", SearchMode::Universal, results);
    const std::string narrow = queries().narrowQuery + "\x1F";
    for (auto _ : state) {
        searchTable(table, cache, narrow, SearchMode::Universal, results);
        benchmark::DoNotOptimize(results.positions.data());
    }
    state.counters["listed"] = static_cast<double>(results.positions.size());
}

constexpr auto kMs = benchmark::kMillisecond;
// The ratio table in main.cpp refers to these names by text; renaming one here alone makes its
// rows disappear from the report.
BENCHMARK(grepAnchor)->Name("Search/grep_anchor")->Unit(kMs)->MinTime(1.0);
BENCHMARK(memchrAnchor)->Name("Search/memchr_anchor")->Unit(kMs)->MinTime(1.0);
BENCHMARK(absentRare)->Name("Search/absent_rare")->Unit(kMs)->MinTime(1.0);
BENCHMARK(absentCommon)->Name("Search/absent_common")->Unit(kMs)->MinTime(1.0);
BENCHMARK(absentStreet)->Name("Search/absent_street")->Unit(kMs)->MinTime(1.0);
BENCHMARK(hundredWord)->Name("Search/word_100")->Unit(kMs)->MinTime(1.0);
BENCHMARK(twoWords)->Name("Search/two_words")->Unit(kMs)->MinTime(1.0);
BENCHMARK(narrowFullWalk)->Name("Search/narrowed_full_walk")->Unit(kMs)->MinTime(1.0);
BENCHMARK(narrowCached)->Name("Search/narrowed_cached")->Unit(kMs)->MinTime(0.5);

}  // namespace
}  // namespace qd::bench
