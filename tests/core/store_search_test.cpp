/*
 * Checks that every shortcut of a table search lists what testing each record in store order would
 * list. The reference is walkEveryRecord, a plain loop over MatchRecord; fixed and random stores
 * are searched and compared with it. Separate tests cover the byte scans against plain loops, the
 * cache slots and their order of use, and searches that yield, stop and continue. A search leaves
 * its result in the table's cache, so a test that wants a fresh walk, or that has changed the
 * store, must clear the cache first.
 */
#include "search/store_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "search/byte_scan.h"
#include "search/search_cache.h"
#include "search/search_pattern.h"
#include "store/cp1251.h"
#include "store/directory.h"

namespace qd {
namespace {

constexpr auto U = SearchMode::Universal;
constexpr auto D = SearchMode::Detailed;

// Stores and patterns hold one CP1251 byte for each character, so lengths in these tests count
// characters as well as bytes.
std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

// A record text from its values, column markers 1, 2, ... in order.
std::string recordText(const std::vector<std::string>& values) {
    // {"1", "x"} becomes 0x01, '1', 0x02, 'x', 0x1F. A list must stay well below 31 values, as
    // marker 31 would be the separator itself.
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += static_cast<char>(i + 1);
        text += values[i];
    }
    return text + "\x1F";
}

void fill(Table& table, const std::vector<std::string>& texts) {
    // Numbers run from 1 in the order of the texts, so after 3000 texts the next free number is
    // 3001.
    std::uint32_t number = 1;
    for (const std::string& text : texts) {
        table.store.append(number++, text);
    }
}

// What testing every record in store order lists: the reference for every search.
SearchResults walkEveryRecord(const RecordStore& store, std::string_view pattern, SearchMode mode) {
    SearchResults listed;
    // Positions are byte offsets into the store that start at 1, not record indexes.
    for (std::size_t p = 1; p <= store.length(); p = store.nextPosition(p)) {
        const auto record = store.recordAt(p);
        if (!record || !MatchRecord(pattern, record->text, mode)) {
            continue;
        }
        // The limit is tested only once a further record has matched. Exactly 1000 matches
        // therefore leave more false, and the 1001st sets it without being listed.
        if (listed.positions.size() == kResultLimit) {
            listed.more = true;
            break;
        }
        listed.positions.push_back(static_cast<std::uint32_t>(p));
    }
    return listed;
}

// A table with the cache that the window or a command keeps beside it.
struct SearchedTable : Table {
    // The cache stores positions and isn't told when the store changes. Whoever appends or edits
    // records has to clear it.
    explicit SearchedTable(TableKind kind) : Table(kind) {}
    SearchCache cache;
};

// Searches through the table's own cache, so the result of one call can serve the next. No yield
// is passed, so the search has to complete.
SearchResults search(SearchedTable& table, std::string_view pattern, SearchMode mode) {
    SearchResults out;
    EXPECT_EQ(searchTable(table, table.cache, pattern, mode, out), SearchStatus::Completed);
    return out;
}

// The visited count is left out on purpose, since a cached search and a full walk test different
// numbers of records. The pattern is used only in the failure message.
void expectSameListing(const SearchResults& got, const SearchResults& expected,
                       std::string_view pattern) {
    EXPECT_EQ(got.positions, expected.positions) << cp1251ToUtf8(pattern);
    EXPECT_EQ(got.more, expected.more) << cp1251ToUtf8(pattern);
}

TEST(StoreSearchTest, EmptyPatternListsEveryRecordUpToTheLimit) {
    // The counts lie on both sides of the limit: 999 and 1000 are listed whole, 1001 gives 1000
    // positions and sets more.
    for (const std::size_t count : {999U, 1000U, 1001U}) {
        for (const SearchMode mode : {U, D}) {
            SearchedTable table(TableKind::Residential);
            fill(table, std::vector<std::string>(count, recordText({"1", "x"})));
            const SearchResults out = search(table, "\x1F", mode);
            EXPECT_EQ(out.positions.size(), std::min<std::size_t>(count, kResultLimit));
            EXPECT_EQ(out.more, count > kResultLimit) << count;
            EXPECT_EQ(out.positions.front(), 1U);
            EXPECT_EQ(out.positions[1], table.store.nextPosition(1));
        }
    }
}

TEST(StoreSearchTest, LimitCountsMatchingRecords) {
    // Every third record holds the word: 1000 of 3000, then one more at the end.
    std::vector<std::string> texts;
    // The word stands inside "xword", so a match need not begin at a word's start. "xwor d" holds
    // the same letters with a blank between them and must not match.
    for (int i = 0; i < 3000; ++i) {
        texts.push_back(recordText({"1", i % 3 == 2 ? "xword" : "xwor d"}));
    }
    SearchedTable table(TableKind::Residential);
    fill(table, texts);
    SearchResults out = search(table, "word\x1F", U);
    EXPECT_EQ(out.positions.size(), 1000U);
    EXPECT_FALSE(out.more);
    expectSameListing(out, walkEveryRecord(table.store, "word\x1F", U), "word");

    table.store.append(3001, recordText({"1", "word"}));
    // The previous search left its positions in the cache. Clearing it makes the same pattern walk
    // the grown store.
    table.cache.clear();
    out = search(table, "word\x1F", U);
    EXPECT_EQ(out.positions.size(), 1000U);
    EXPECT_TRUE(out.more);
}

// Records whose number and length bytes hold the searched letter, between matching records.
TEST(StoreSearchTest, ScannedByteInRecordHeadersIsNoMatch) {
    const std::string letter = cp("а");  // 0xE0
    // The text is four bytes longer than the run of x (two markers, the digit and the separator)
    // and the header adds five. 0xE0 - 9 + 4 + 5 is 0xE0, so the low length byte equals the
    // letter.
    const std::string headerBait = recordText({"1", std::string(0xE0 - 9, 'x')});
    SearchedTable table(TableKind::Residential);
    // All three bytes of this record number equal the searched letter. The bait below uses 0xC0
    // too, the capital А, which a search for а also accepts.
    table.store.append(0xE0E0E0, headerBait);
    const std::size_t second = table.store.append(1, recordText({"1", cp("Ба")}));
    table.store.append(0xC0E0C0, headerBait);
    const std::size_t fourth = table.store.append(2, recordText({"1", cp("А")}));
    // Guards the arithmetic above: with another length the length byte would no longer be bait,
    // and the test would pass without checking it.
    ASSERT_EQ(table.store.recordAt(1)->length & 0xFF, 0xE0U);
    const SearchResults out = search(table, letter + "\x1F", U);
    EXPECT_EQ(out.positions, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(second),
                                                         static_cast<std::uint32_t>(fourth)}));
}

TEST(StoreSearchTest, DamagedRecordLengthEndsTheWalk) {
    // A record counts its five header bytes in its length, so 0 and 4 are too short to be one, and
    // 0xFFFF runs past the end of the store.
    for (const std::uint16_t badLength : {0, 4, 0xFFFF}) {
        SearchedTable table(TableKind::Residential);
        fill(table, std::vector<std::string>(3, recordText({"1", "word"})));
        const std::size_t second = table.store.nextPosition(1);
        // The position starts at 1, hence the - 1. The length follows the three bytes of the
        // record number, low byte first.
        table.store.data()[second - 1 + 3] = static_cast<std::uint8_t>(badLength);
        table.store.data()[second - 1 + 4] = static_cast<std::uint8_t>(badLength >> 8);
        // One pattern accepts every record, one has letters to scan for and one has only
        // wildcards. Each must stop at the damage and leave out the intact third record, because
        // its start can only be found through the second one's length.
        for (const std::string_view pattern : {"\x1F", "word\x1F", "??\x1F"}) {
            table.cache.clear();
            EXPECT_EQ(search(table, pattern, U).positions, std::vector<std::uint32_t>{1})
                << pattern << " " << badLength;
        }
    }
}

TEST(StoreSearchTest, PatternThatCannotMatchVisitsNothing) {
    SearchedTable table(TableKind::Residential);
    fill(table, std::vector<std::string>(50, recordText({"1", cp("Иван")})));
    // The NUL is added as a counted string, since a literal that starts with \0 would convert to
    // an empty string.
    const std::string markerZero = std::string(1, '\0') + "\x1E" + cp("иван") + "\x1F";
    const std::string capital = cp("Иван") + "\x1F";  // patterns hold small letters only
    for (const auto& [pattern, mode] : {std::pair{markerZero, D}, std::pair{capital, U}}) {
        // All fifty records hold the name and would match a well-formed pattern. A visited count
        // of zero shows that the pattern was refused before any record was tested.
        const SearchResults out = search(table, pattern, mode);
        EXPECT_TRUE(out.positions.empty());
        EXPECT_EQ(out.visited, 0U);
    }
}

// Random records, header bytes included, against random patterns: the byte scan must list
// exactly what testing every record lists.
TEST(StoreSearchTest, ByteScanListsWhatTestingEveryRecordLists) {
    // The seed is fixed, so a failure can be repeated.
    std::mt19937 rng(20240611);
    // The length 5 keeps the final NUL, which the constructor would otherwise take as the end of
    // the text. Stray column markers and NULs inside values are thus part of the test.
    const std::string recordBytes =
        "abA?$. 1" + cp("аАбБёЁ") + std::string("\x01\x02\x03\x04\0", 5);
    const std::string patternBytes = "abA?$. 1" + cp("абБё");
    auto pick = [&rng](const std::string& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    SearchedTable table(TableKind::Residential);
    for (int i = 0; i < 4000; ++i) {
        std::string text(1, '\x01');
        const int length = below(250);
        for (int k = 0; k < length; ++k) {
            text += pick(recordBytes);
        }
        if (below(20) != 0) {
            text += '\x1F';  // now and then a record without its unit separator
        }
        table.store.append(static_cast<std::uint32_t>(below(0xFFFFFF) + 1), text);
    }
    // A record takes about 130 bytes on average, so 4000 come to roughly 520,000 bytes, well above
    // the 262,144 asked for.
    ASSERT_GT(table.store.length(), 256U * 1024U);  // more than one scan window and sample

    for (int i = 0; i < 150; ++i) {
        const SearchMode mode = below(2) == 0 ? U : D;
        std::string pattern;
        // One to three parts. In detailed mode the marker grows by 0 to 2 each time, so terms stay
        // in column order, but a column can repeat and marker 0 can occur.
        for (int part = below(3) + 1, marker = 0; part > 0; --part) {
            if (mode == U) {
                pattern += ' ';
            } else {
                marker += below(3);
                pattern += static_cast<char>(marker);
                pattern += below(2) == 0 ? '\x1D' : '\x1E';
            }
            for (int k = below(4) + 1; k > 0; --k) {
                pattern += pick(patternBytes);
            }
        }
        pattern += '\x1F';
        // Without this an earlier pattern could serve the search, and the scan would not be
        // tested.
        table.cache.clear();
        expectSameListing(search(table, pattern, mode), walkEveryRecord(table.store, pattern, mode),
                          pattern);
    }
}

TEST(StoreSearchTest, BytePairScanFindsWhatAPlainLoopFinds) {
    std::mt19937 rng(5);
    const std::string letters = "aAbcd";
    std::vector<std::uint8_t> bytes(300);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(letters[rng() % letters.size()]);
    }
    const std::span<const std::uint8_t> all(bytes);
    const ByteTest first{0x20, 'a'};  // 'a' and 'A'
    const ByteTest second{0, 'c'};
    // The second byte may lie beyond the searched range but not beyond the data: near the end a
    // fitting first byte alone is no pair.
    auto isPair = [&](std::size_t h, std::size_t distance) {
        return (bytes[h] | 0x20) == 'a' && h + distance < bytes.size() &&
               bytes[h + distance] == 'c';
    };
    for (int i = 0; i < 2000; ++i) {
        // Drawing to first and from within 0..to keeps from <= to <= size, empty ranges included.
        const std::size_t to = rng() % (bytes.size() + 1);
        const std::size_t from = rng() % (to + 1);
        const std::size_t distance = rng() % 40 + 1;
        // When nothing is found the loop stops at to, and the scan has to return the same value.
        std::size_t expected = from;
        while (expected < to && !isPair(expected, distance)) {
            ++expected;
        }
        ASSERT_EQ(findBytePair(all, from, to, first, second, distance), expected)
            << from << " " << to << " " << distance;
        const std::size_t single = std::find_if(bytes.begin() + from, bytes.begin() + to,
                                                [](std::uint8_t b) { return b == 'd'; }) -
                                   bytes.begin();
        ASSERT_EQ(findByte(all, from, to, ByteTest{0, 'd'}), single);
    }
    // At distance 0 both tests look at the same byte, which can't be 'a' and 'c' at once, so the
    // expected count is 0.
    for (std::size_t distance = 0; distance < 40; ++distance) {
        std::size_t expected = 0;
        for (std::size_t h = 0; h < bytes.size(); ++h) {
            expected += isPair(h, distance) ? 1 : 0;
        }
        EXPECT_EQ(countBytePairs(all, first, second, distance), expected) << distance;
    }
}

// Probes beyond the scanned pair are checked only in the vectors where the pair holds; every probe
// must still hold at the offset found, up to the end of the bytes.
TEST(StoreSearchTest, ProbeScanFindsWhatAPlainLoopFinds) {
    std::mt19937 rng(7);
    const std::string letters = "abcAB";
    std::vector<std::uint8_t> bytes(400);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(letters[rng() % letters.size()]);
    }
    const std::span<const std::uint8_t> all(bytes);
    for (int i = 0; i < 2000; ++i) {
        std::vector<ByteProbe> probes(rng() % kMaxProbes + 1);
        // Half of the probes ignore case through the 0x20 mask, the others want the small letter
        // exactly. Distances of 0 to 69 are drawn freely, so probes may repeat or contradict each
        // other; a contradiction can hold nowhere and must give to.
        for (ByteProbe& probe : probes) {
            const auto letter = static_cast<std::uint8_t>("abc"[rng() % 3]);
            probe = {{static_cast<std::uint8_t>(rng() % 2 ? 0x20 : 0), letter}, rng() % 70};
        }
        const std::size_t to = rng() % (bytes.size() + 1);
        const std::size_t from = rng() % (to + 1);
        std::size_t expected = from;
        // Only the start offset is limited by to. Probes may read further, up to the end of the
        // bytes, and a probe past that end fails.
        while (expected < to && !std::all_of(probes.begin(), probes.end(), [&](const ByteProbe& p) {
                   return expected + p.distance < bytes.size() &&
                          p.test.holds(bytes[expected + p.distance]);
               })) {
            ++expected;
        }
        ASSERT_EQ(findProbes(all, from, to, probes), expected) << i;
    }
}

TEST(SearchCacheTest, MostRecentCoveringSlotServesFirst) {
    const std::vector<std::uint32_t> listed{1};
    SearchCache cache;
    EXPECT_TRUE(cache.empty());
    // The first argument names the slot that served the search, with 0 for a search that walked
    // the store. lookup answers in the same way: 0 means that no slot covers the pattern.
    cache.remember(0, "x\x1F", listed);   // slot 1
    cache.remember(0, "xy\x1F", listed);  // slot 2, now first
    EXPECT_EQ(cache.lookup("xyz\x1F", U), 2);
    // A search served by a small slot gets no slot of its own. It only marks slot 1 as the most
    // recent, which is why the next lookup gives 1 instead of 2.
    cache.remember(1, "xyz\x1F", listed);  // served by slot 1: it moves to the front
    EXPECT_EQ(cache.lookup("xyz\x1F", U), 1);
    // "xy" contains the letter, but its results are too narrow: records with a y and no x would be
    // lost.
    EXPECT_EQ(cache.lookup("y\x1F", U), 0);
    cache.clear();
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.lookup("xyz\x1F", U), 0);
}

TEST(SearchCacheTest, NewSearchReplacesTheLeastRecentSlot) {
    SearchCache cache;
    for (const std::string_view pattern : {"p\x1F", "q\x1F", "r\x1F", "s\x1F"}) {
        // The only position is the pattern's first letter, so the content of a slot later shows
        // which search it belongs to.
        const std::vector<std::uint32_t> listed{static_cast<std::uint32_t>(pattern[0])};
        cache.remember(0, pattern, listed);  // slots 1..4: order 4 3 2 1
    }
    cache.remember(1, "pp\x1F", std::vector<std::uint32_t>{7});  // order 1 4 3 2
    cache.remember(0, "t\x1F", std::vector<std::uint32_t>{9});   // drops 2 ("q"), reuses it
    EXPECT_EQ(cache.lookup("q\x1F", U), 0);
    EXPECT_EQ(cache.lookup("t\x1F", U), 2);
    EXPECT_EQ(cache.positions(2)[0], 9U);
    EXPECT_EQ(cache.lookup("p\x1F", U), 1);
    // The list of "p" is unchanged: the 7 that was passed with "pp" has not been stored.
    EXPECT_EQ(cache.positions(1)[0], static_cast<std::uint32_t>('p'));
    EXPECT_EQ(cache.lookup("s\x1F", U), 4);
}

TEST(SearchCacheTest, OverflowSlotKeepsTheLastSearchThatReachedTheLimit) {
    SearchCache cache;
    // Only the length matters here. A list that reaches the limit goes to the overflow slot and
    // leaves the small slots alone.
    const std::vector<std::uint32_t> thousand(kResultLimit, 1);
    cache.remember(0, "o\x1F", thousand);
    EXPECT_FALSE(cache.empty());
    EXPECT_EQ(cache.lookup("ox\x1F", U), SearchCache::kOverflowSlot);
    EXPECT_EQ(cache.positions(SearchCache::kOverflowSlot).size(), kResultLimit);
    // Five searches go through four small slots: "e" takes slot 1 back from "a", and the order
    // becomes 1 4 3 2. Slot 2 is then the least recent, so "ox" lands there below.
    for (const std::string_view pattern : {"a\x1F", "b\x1F", "c\x1F", "d\x1F", "e\x1F"}) {
        cache.remember(0, pattern, std::vector<std::uint32_t>{1});
    }
    EXPECT_EQ(cache.lookup("ox\x1F", U), SearchCache::kOverflowSlot);
    // A small slot that covers the search is preferred; a narrower search from the overflow slot
    // that lists fewer than 1000 gets a small slot of its own.
    cache.remember(SearchCache::kOverflowSlot, "ox\x1F", std::vector<std::uint32_t>{5});
    EXPECT_EQ(cache.lookup("oxy\x1F", U), 2);
    EXPECT_EQ(cache.lookup("oy\x1F", U), SearchCache::kOverflowSlot);
}

// One cached pattern, the pattern asked for next, and whether the first may serve the second.
struct CoverCase {
    SearchMode mode;
    std::string cached;
    std::string next;
    bool served;
    std::string witness;  // a record the new pattern matches and the cached one does not
};

// The text is taken as CP1251 already and isn't converted.
std::string term(int column, bool prefix, std::string_view text) {
    return std::string(1, static_cast<char>(column)) + (prefix ? '\x1D' : '\x1E') +
           std::string(text);
}

TEST(SearchCacheTest, CachedSearchServesOnlySearchesWithinItsResults) {
    const std::string us = "\x1F";
    // A cached search may serve another only if each of its conditions still holds there. "ab" is
    // part of "abc", and a prefix "iv" is implied by "iva"; but a prefix doesn't cover the same
    // text anywhere in the column, and "12$" doesn't cover "12", which also accepts "12x". The
    // last pair is refused because the new search drops the condition on column 3.
    const std::vector<CoverCase> cases = {
        {U, "ab" + us, "abc" + us, true, ""},
        {U, "ab" + us, "x a?b ab" + us, true, ""},
        {U, "ab" + us, "ab$" + us, true, ""},
        {U, "a?b" + us, "a b" + us, false,
         "\x01"
         "a x b\x1F"},
        {U, cp("ленина$") + us, cp("ленина x") + us, false, cp("\x01ленинах x\x1F")},
        {D, term(2, true, "iv") + us, term(2, true, "iva") + us, true, ""},
        {D, term(2, false, "iv") + us, term(2, true, "iva") + us, true, ""},
        {D, term(2, false, "iv") + us, term(2, false, "xiv$") + us, true, ""},
        {D, term(2, true, "iv") + us, term(2, true, "iva") + term(3, false, "l?n") + us, true, ""},
        {D, term(4, true, "12$") + us, term(4, true, "12") + us, false,
         "\x01"
         "1\x04"
         "12x\x1F"},
        {D, term(2, true, "iv") + us, term(2, false, "iv") + us, false,
         "\x01"
         "1\x02xiv\x1F"},
        {D, term(2, false, "b") + us, term(2, false, "a?b") + us, false,
         "\x01"
         "1\x02"
         "a\x03"
         "b\x1F"},
        {D, term(3, true, "l") + us, term(2, true, "x") + term(3, true, "l") + us, false,
         "\x01"
         "1\x03z\x02x\x03l\x1F"},
        {D, term(2, true, "iv") + term(3, true, "l") + us, term(2, true, "iva") + us, false, ""},
    };
    for (const CoverCase& c : cases) {
        SearchCache cache;
        // The cache is new for each case, so a slot other than 0 can only be the one filled here.
        cache.remember(0, c.cached, std::vector<std::uint32_t>{1});
        const bool served = cache.lookup(c.next, c.mode) != 0;
        EXPECT_EQ(served, c.served) << cp1251ToUtf8(c.cached) << " / " << cp1251ToUtf8(c.next);
        if (!c.witness.empty()) {
            // The cached pattern does match the new one read as a record, so that comparison alone
            // would let it serve. The two lines below show the harm: the witness belongs to the
            // new search but is absent from the cached results.
            EXPECT_TRUE(MatchRecord(c.cached, stripPattern(c.next), c.mode));
            EXPECT_TRUE(MatchRecord(c.next, c.witness, c.mode));
            EXPECT_FALSE(MatchRecord(c.cached, c.witness, c.mode));
        }
    }
}

std::vector<std::string> namesStore() {
    const std::vector<std::string> names = {"Иванов",   "Ивлев",    "Петров",  "Сидоров",
                                            "Иваненко", "Кузнецов", "Смирнов", "Попов"};
    std::vector<std::string> texts;
    // 7 and 8 have no common factor, so i * 7 % 8 goes through all eight names and each occurs 250
    // times. Three of them contain "ив", which gives 750 records, and two contain "ива".
    for (std::size_t i = 0; i < 2000; ++i) {
        texts.push_back(recordText({std::to_string(2000000 + i), cp(names[i * 7 % names.size()]),
                                    cp("Ленина"), std::to_string(i % 40)}));
    }
    return texts;
}

TEST(StoreSearchTest, FurtherLetterVisitsOnlyTheCachedRecords) {
    SearchedTable table(TableKind::Residential);
    fill(table, namesStore());
    const std::string iv = cp("ив") + "\x1F";
    const std::string iva = cp("ива") + "\x1F";

    const SearchResults first = search(table, iv, U);
    // 750 is below the limit, so the result goes to a small slot and is complete. The narrower
    // search then needs no walk behind it.
    ASSERT_EQ(first.positions.size(), 750U);
    EXPECT_EQ(first.visited, 750U);  // the byte scan tests only records that hold the word

    const SearchResults narrower = search(table, iva, U);
    EXPECT_EQ(narrower.visited, first.positions.size());
    expectSameListing(narrower, walkEveryRecord(table.store, iva, U), iva);

    // The narrower search was served by the slot of "ив" and did not replace it, so going back a
    // letter finds the full list again.
    const SearchResults again = search(table, iv, U);  // the letter deleted again
    EXPECT_EQ(again.visited, first.positions.size());
    expectSameListing(again, first, iv);

    // A walk that found nothing is kept, and every narrower search finds nothing at once.
    table.cache.clear();
    EXPECT_TRUE(search(table, cp("ивz") + "\x1F", U).positions.empty());
    const SearchResults nothing = search(table, cp("ивzz") + "\x1F", U);
    EXPECT_TRUE(nothing.positions.empty());
    // An empty slot has no positions to test. It must still count as a slot, or the search would
    // walk the store again.
    EXPECT_EQ(nothing.visited, 0U);
}

TEST(StoreSearchTest, OverflowSlotContinuesInStoreOrderAfterItsLastPosition) {
    std::vector<std::string> texts;
    // From record 200 on every text holds an a, 1300 in all. The first 1000 fill the overflow
    // slot, which leaves 300 behind its last position.
    for (int i = 0; i < 1500; ++i) {
        texts.push_back(recordText({"1", i < 200 ? "b" : i % 4 == 0 ? "ab" : "a"}));
    }
    SearchedTable table(TableKind::Residential);
    fill(table, texts);
    const SearchResults wide = search(table, "a\x1F", U);
    ASSERT_TRUE(wide.more);
    EXPECT_EQ(table.cache.lookup("ab\x1F", U), SearchCache::kOverflowSlot);

    const SearchResults narrower = search(table, "ab\x1F", U);
    expectSameListing(narrower, walkEveryRecord(table.store, "ab\x1F", U), "ab");
    // The cached records, then of the 300 behind them the 75 that hold the word.
    EXPECT_EQ(narrower.visited, 1000U + 75U);
    // Shows that the search went on past the cached positions: filtering those alone would miss
    // the later matches.
    EXPECT_GT(narrower.positions.back(), wide.positions.back());
}

// Typing, deleting and replacing letters, wildcards, word-end marks, carets and blanks: every
// search, cached or not, lists what a walk over every record lists.
TEST(SearchCacheTest, CachedSearchesListWhatAFullWalkLists) {
    std::mt19937 rng(8);
    auto below = [&rng](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    const std::string valueBytes = cp("абвАБ") + " .";
    auto value = [&](std::size_t maxLength) {
        std::string text;
        for (std::size_t k = below(maxLength + 1); k > 0; --k) {
            text += valueBytes[below(valueBytes.size())];
        }
        return text;
    };
    std::vector<std::string> texts;
    // 1200 records are more than the limit, so broad patterns fill the overflow slot and narrower
    // ones start from it.
    for (int i = 0; i < 1200; ++i) {
        texts.push_back(recordText({"12", value(4), value(3), "1", "", "2", value(4)}));
    }
    SearchedTable table(TableKind::Residential);
    fill(table, texts);
    FieldTables fields;
    // The columns match the markers that recordText gives the seven values.
    for (std::size_t f = 0; f < 7; ++f) {
        fields.columnOfField[f] = static_cast<int>(f) + 1;
    }

    const std::string typed = cp("абвА") + "?$ ^";
    // These two fields lie in columns 2 and 3, which hold random values, and '^' has a meaning in
    // both.
    const std::size_t editedFields[] = {1, 2};
    std::size_t served = 0;
    std::size_t servedByOverflow = 0;
    for (const SearchMode mode : {U, D}) {
        // remember isn't told the mode, so a slot can't show which kind of pattern it holds. Slots
        // from one mode must not be there when lookup is asked in the other.
        table.cache.clear();  // as a switch of the search mode does
        for (int sequence = 0; sequence < 40; ++sequence) {
            std::string line;
            DetailTexts edits;
            for (int step = 0; step < 12; ++step) {
                std::string& text = mode == U ? line : edits[editedFields[below(2)]];
                // One step in eight replaces the text and three delete a letter; the rest add one.
                // On an empty text the deleting steps add a letter as well.
                const std::size_t action = below(8);
                if (action == 0) {
                    text = typed[below(typed.size())];  // the text replaced at once
                } else if (!text.empty() && action < 4) {
                    text.pop_back();
                } else {
                    text += typed[below(typed.size())];
                }
                const std::string pattern =
                    mode == U
                        ? buildUniversalPattern(line)
                        : buildDetailedPattern(TableKind::Residential, edits, fields, 7).pattern;
                // The slot is asked for before the search runs, because the search itself changes
                // what the cache holds.
                const int slot = table.cache.lookup(pattern, mode);
                served += slot != 0 ? 1 : 0;
                servedByOverflow += slot == SearchCache::kOverflowSlot ? 1 : 0;
                const SearchResults got = search(table, pattern, mode);
                const SearchResults expected = walkEveryRecord(table.store, pattern, mode);
                ASSERT_EQ(got.positions, expected.positions) << cp1251ToUtf8(pattern);
                ASSERT_EQ(got.more, expected.more) << cp1251ToUtf8(pattern);
            }
        }
    }
    // Without these bounds the test would also pass if the cache never served anything. 960
    // searches are made, and more than 300 must come from a slot.
    EXPECT_GT(served, 300U);
    EXPECT_GT(servedByOverflow, 10U);
}

struct YieldProbe {
    int calls = 0;
    SearchControl answer = SearchControl::Continue;
    SearchYield yield;

    // The callback keeps a pointer to this object, so a probe must stay where it was built while a
    // search uses its yield; a copy would still count in the original.
    explicit YieldProbe(std::chrono::microseconds interval) {
        yield.interval = interval;
        yield.callback = [this] {
            ++calls;
            return answer;
        };
    }
};

TEST(StoreSearchTest, YieldHandsControlBackAndHonoursTheAnswer) {
    constexpr std::size_t kRecords = 20000;
    // An absent word (byte scan) and a pattern longer than any record (every record tested).
    for (const std::string_view pattern : {"zz\x1F", "??????????\x1F"}) {
        SearchedTable table(TableKind::Residential);
        fill(table, std::vector<std::string>(kRecords, recordText({"12", "x"})));
        SearchResults out;

        // With an interval of an hour the time never comes, so the callback must not be called at
        // all.
        YieldProbe idle(std::chrono::hours(1));
        EXPECT_EQ(searchTable(table, table.cache, pattern, U, out, &idle.yield),
                  SearchStatus::Completed);
        EXPECT_EQ(idle.calls, 0);
        // The completed search is remembered, even with an empty result. Left in place, it would
        // answer the next run without a walk to yield from.
        table.cache.clear();

        YieldProbe probe(std::chrono::microseconds(0));
        EXPECT_EQ(searchTable(table, table.cache, pattern, U, out, &probe.yield),
                  SearchStatus::Completed);
        EXPECT_GE(probe.calls, 1);
        // 20000 / 1024 + 1 allows 20 calls, even though an interval of 0 is always over.
        EXPECT_LE(probe.calls, static_cast<int>(kRecords / 1024 + 1));  // not per record
        table.cache.clear();

        probe.answer = SearchControl::Stop;
        EXPECT_EQ(searchTable(table, table.cache, pattern, U, out, &probe.yield),
                  SearchStatus::Stopped);
        EXPECT_TRUE(table.cache.empty());  // only a completed search is remembered
    }
}

// A search stopped at every yield and continued, each run on a thread of its own, lists what an
// uninterrupted search lists, and the cache learns it once it completes.
TEST(StoreSearchTest, StoppedSearchContinuesWhereItStopped) {
    std::vector<std::string> texts;
    // "ab" occurs only at 0, 40000 and 80000, so a search has to cross most of the store and
    // cannot finish before its first yields. The letter a occurs in over 33,000 records, enough to
    // fill the overflow slot in the third case.
    for (int i = 0; i < 100000; ++i) {
        texts.push_back(recordText({"1", i % 40000 == 0 ? "ab" : i % 3 == 0 ? "a" : "bb"}));
    }
    struct Case {
        const char* name;
        std::string cachedFirst;  // searched before, so that the search starts in the cache
        std::string pattern;
    };
    const Case cases[] = {
        {"every record", "", "??????????\x1F"},
        {"byte scan", "", "ab\x1F"},
        {"cache, then the walk behind it", "a\x1F", "ab\x1F"},
    };
    for (const Case& c : cases) {
        SearchedTable table(TableKind::Residential);
        fill(table, texts);
        if (!c.cachedFirst.empty()) {
            // The results are dropped; the call is made for what it leaves in the cache.
            search(table, c.cachedFirst, U);
        }
        YieldProbe stopper(std::chrono::microseconds(0));
        stopper.answer = SearchControl::Stop;
        // One object lives through all the runs and holds the place reached and the results so
        // far.
        TableSearch stopped(table, table.cache, c.pattern, U);
        SearchStatus status = SearchStatus::Stopped;
        int runs = 0;
        // The bound of 1000 turns a search that makes no progress into a failure instead of an
        // endless loop.
        while (status == SearchStatus::Stopped && runs < 1000) {
            // join comes before status is read, so the two threads never touch it at once.
            std::thread([&] { status = stopped.run(&stopper.yield); }).join();
            ++runs;
        }
        ASSERT_EQ(status, SearchStatus::Completed) << c.name;
        // More than two runs means at least two stops, so the search has continued from a stop
        // more than once.
        EXPECT_GT(runs, 2) << c.name;
        // Running a finished search again reports Completed at once, although the probe still
        // answers Stop, and the comparison below shows that it adds nothing to the results.
        EXPECT_EQ(stopped.run(&stopper.yield), SearchStatus::Completed) << c.name;
        expectSameListing(stopped.results(), walkEveryRecord(table.store, c.pattern, U), c.pattern);
        EXPECT_FALSE(table.cache.empty()) << c.name;
    }
}

}  // namespace
}  // namespace qd
