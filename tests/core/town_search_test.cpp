/*
 * Compares a search across several towns with a plain reference: each town searched alone, in town
 * order, with the lists joined and cut at the limit. The tests feed it towns loaded from files,
 * one supplied already edited in memory, and large generated ones. They cover repeated queries on
 * one search object, the exact edge of the limit, stopping a run while a newer one starts, and
 * querying while towns are still arriving. Rows name their town by its index in the town list, so
 * a town that failed to load keeps its place as a null entry.
 */
#include "source/town_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/test_files.h"
#include "editing/record_editing.h"
#include "search/search_cache.h"
#include "search/store_search.h"
#include "search/town_loading.h"
#include "store/cp1251.h"
#include "store/loader.h"

namespace qd {
namespace {

using test::recordText;

std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

// Builds a base text from UTF-8 rows. An empty value still uses up its marker, so the columns
// after it keep their numbers; a row without values would throw at the append.
std::string records(std::initializer_list<std::initializer_list<std::string_view>> rows) {
    std::string base;
    for (const auto& row : rows) {
        std::vector<std::string> values;
        for (const std::string_view value : row) {
            values.push_back(cp(value));
        }
        std::string text;
        char marker = 1;
        for (const std::string& value : values) {
            text += marker++;
            text += value;
        }
        base.append(text, 1);  // a base record without its first marker
        base += '\x1F';
    }
    return base;
}

// Three towns: the first all fields, the second with only number, subscriber and flat in its
// residential table, the third damaged.
struct ThreeTowns {
    test::TempDir dir;
    std::filesystem::path full;
    std::filesystem::path narrow;
    std::filesystem::path damaged;

    ThreeTowns() {
        test::DirectoryFileParts parts;
        parts.residentialBase = records({
            {"234567", "Иванов Пётр", "Ленина", "12а", "", "5", "Центральный"},
            {"234568", "Петров Иван", "Мира", "3", "", "7", "Северный"},
            {"234569", "Сидоров Олег", "Ленинская", "1", "2", "9", ""},
        });
        parts.organisationBase = records({
            {"234500", "Аптека", "", "Ленина", "1", "", "", "Центральный"},
            {"234501", "Почта Иванова", "касса", "Мира", "2", "", "4", ""},
        });
        full = dir.write("full.qd", test::buildDirectoryFile(parts).bytes);

        // Bits 0, 1 and 5 remain, matching the three columns set next and the three values in each
        // row. Only the residential table is narrowed: the organisation rows below still have
        // eight values.
        parts.header.setFieldSet(TableKind::Residential, 0b100011);
        parts.header.setColumnCount(TableKind::Residential, 3);
        parts.residentialBase = records({
            {"334567", "Иванова Анна", "12"},
            {"334568", "Ленин Иван", "3"},
        });
        parts.organisationBase =
            records({{"334500", "Ленинский рынок", "", "Мира", "", "", "", ""}});
        narrow = dir.write("narrow.qd", test::buildDirectoryFile(parts).bytes);

        // The first four bytes, where a directory file holds X, read as 0x5A5A5A5A, far beyond the
        // end of a 200-byte file.
        damaged = dir.write("damaged.qd", test::Bytes(200, 0x5A));
    }
};

// The single-town searches of each town in turn, cut at the limit: what the all-towns search
// must list.
TownTableResults unionOfTowns(const TownList& towns, TableKind kind, const TownQuery& query) {
    TownTableResults expected;
    for (std::uint32_t town = 0; town < towns.size(); ++town) {
        // Skipped without renumbering, so the towns after a null entry keep their own index in the
        // rows.
        if (towns[town] == nullptr) {
            continue;
        }
        const Table& table = towns[town]->table(kind);
        DetailTexts texts = query.details[static_cast<std::size_t>(kind)];
        // The detailed pattern depends on the town's own fields and number length, so it has to be
        // built again for each town; the universal one comes from the typed line alone.
        const std::string pattern = query.mode == SearchMode::Universal
                                        ? buildUniversalPattern(query.line)
                                        : buildDetailedPattern(kind, texts, table.fields,
                                                               towns[town]->header.numberLength())
                                              .pattern;
        // A new cache for each search keeps the expected list independent of whatever the search
        // under test has cached from earlier queries.
        SearchCache cache;
        SearchResults found;
        EXPECT_EQ(searchTable(table, cache, pattern, query.mode, found), SearchStatus::Completed);
        for (const std::uint32_t position : found.positions) {
            // The flag is raised by the first match that no longer fits, not by a full list: 600
            // and 400 matches leave it false, 600 and 401 set it. The break ends this town only,
            // and later towns cannot add rows because the list stays full.
            if (expected.rows.size() == kResultLimit) {
                expected.more = true;
                break;
            }
            expected.rows.push_back({town, {table.store.recordAt(position)->number, position}});
        }
        // A town whose own search was cut short says so in its result. With 1001 matches in one
        // town and none after it, the loop above may never meet a row too many, so this line
        // carries the flag over.
        expected.more = expected.more || found.more;
    }
    return expected;
}

void expectUnion(const std::optional<TownResults>& got, const TownList& towns,
                 const TownQuery& query) {
    ASSERT_TRUE(got.has_value());
    for (const TableKind kind : {TableKind::Residential, TableKind::Organisation}) {
        const TownTableResults expected = unionOfTowns(towns, kind, query);
        const TownTableResults& listed = got->table(kind);
        // Fatal, since the loop below indexes both lists with the same i. It leaves only this
        // helper, and the calling test goes on.
        ASSERT_EQ(listed.rows.size(), expected.rows.size()) << cp1251ToUtf8(query.line);
        for (std::size_t i = 0; i < listed.rows.size(); ++i) {
            EXPECT_EQ(listed.rows[i].town, expected.rows[i].town) << i;
            EXPECT_EQ(listed.rows[i].id.hint, expected.rows[i].id.hint) << i;
            EXPECT_EQ(listed.rows[i].id.number, expected.rows[i].id.number) << i;
        }
        EXPECT_EQ(listed.more, expected.more) << cp1251ToUtf8(query.line);
    }
}

TownQuery universal(std::string_view utf8) {
    TownQuery query;
    query.line = cp(utf8);
    return query;
}

// Loads every source and waits for all of them.
std::vector<TownArrival> loadAll(std::vector<TownSource> sources) {
    std::vector<TownArrival> arrivals;
    std::mutex mutex;
    TownLoader loader(std::move(sources), [&](TownArrival arrival) {
        // The callback may run on the loader's threads, so the shared list is changed under the
        // lock.
        const std::lock_guard lock(mutex);
        arrivals.push_back(std::move(arrival));
    });
    // The callback refers to the locals of this function, so all arrivals must be in before it
    // returns.
    loader.wait();
    return arrivals;
}

TEST(TownSearchTest, ListsTheUnionOfSingleTownSearchesInTownOrder) {
    const ThreeTowns files;
    // The window's current town, with a change not yet saved.
    LoadResult current = loadDirectory(files.full);
    ASSERT_TRUE(current.usable());
    std::shared_ptr<Directory> full = std::move(current.directory);
    const std::size_t second = full->residential.store.nextPosition(1);
    // Petrov in the second record of the full town becomes Novikov, in memory only; the file still
    // holds the old name.
    ASSERT_TRUE(replaceColumnValue(full->residential, second, 2, cp("Новиков Иван")).applied);

    const std::vector<TownArrival> arrivals =
        loadAll({{files.full, full}, {files.narrow, nullptr}, {files.damaged, nullptr}});
    ASSERT_EQ(arrivals.size(), 3U);
    TownList towns(3);
    for (const TownArrival& arrival : arrivals) {
        // Arrivals need not come in the order of the sources, so each one is placed by its index.
        towns[arrival.index] = arrival.directory;
        if (arrival.index == 2) {
            EXPECT_EQ(arrival.directory, nullptr);
            EXPECT_NE(arrival.status, LoadStatus::Ok);
            EXPECT_EQ(arrival.shownPath, files.damaged.string());
        }
    }
    EXPECT_EQ(towns[0], full);  // supplied, not loaded again
    ASSERT_NE(towns[1], nullptr);

    // One object answers all the queries below, so a result left over from an earlier text would
    // show up as a difference from the reference.
    TownSearch search(2);
    // Typed letter by letter, so that the caches serve the longer texts.
    for (const std::string_view text :
         {"", "и", "ив", "иван", "иванов", "ленин", "ленина$", "ив?н", "иван ленина", "bdfy",
          "новиков", "петров", "мира 2", "234568", "334568", "ъъйщ"}) {
        expectUnion(search.run(towns, universal(text)), towns, universal(text));
    }
    const auto edited = search.run(towns, universal("новиков"));
    ASSERT_EQ(edited->table(TableKind::Residential).rows.size(), 1U);
    EXPECT_EQ(edited->table(TableKind::Residential).rows[0].town, 0U);
    EXPECT_EQ(edited->table(TableKind::Residential).rows[0].id.hint, second);
    // The edited record was the only residential match for this name in either loaded town, so a
    // row here would mean the search had used text from before the edit.
    EXPECT_TRUE(search.run(towns, universal("петров"))->table(TableKind::Residential).rows.empty());

    // Detailed: each town's pattern from its own columns.
    for (const auto& [field, text] : std::vector<std::pair<std::size_t, std::string_view>>{
             {1, "^иван"}, {1, "иван"}, {5, "3"}, {2, "ленин"}}) {
        TownQuery query;
        query.mode = SearchMode::Detailed;
        // The first index is the table kind, 0 for residential and 1 for organisation; the second
        // is the field. For field 5 with text 3, only the narrow town has a match, in its third
        // column, which shows why a field cannot be taken for a column number.
        query.details[0][field] = cp(text);
        query.details[1][1] = cp("почта");
        expectUnion(search.run(towns, query), towns, query);
    }
}

// A town of `count` records whose subscriber is `name`.
std::shared_ptr<Directory> townOf(std::size_t count, std::string_view name) {
    auto directory = std::make_shared<Directory>();
    for (std::uint32_t i = 1; i <= count; ++i) {
        directory->residential.store.append(i, recordText({"1000", cp(name)}));
    }
    return directory;
}

TEST(TownSearchTest, ListsAtMostTheLimitAcrossTownsThenTheContinuationFlag) {
    struct Case {
        std::size_t first, second;
        std::size_t listedFromFirst, listed;
        bool more;
    };
    // 600 + 400 fills the list exactly and leaves nothing over. One match more sets the flag,
    // whether it lies in the last town (600 + 401, 1000 + 1) or in the first town itself (1001 +
    // 0).
    for (const Case c : {Case{600, 400, 600, 1000, false}, Case{600, 401, 600, 1000, true},
                         Case{1000, 1, 1000, 1000, true}, Case{1001, 0, 1000, 1000, true},
                         Case{0, 300, 0, 300, false}}) {
        // The middle town matches nothing, so the rows must pass from town 0 straight to town 2.
        const TownList towns{townOf(c.first, "Ким"), townOf(50, "Ли"), townOf(c.second, "Ким")};
        TownSearch search(2);
        const auto got = search.run(towns, universal("ким"));
        ASSERT_TRUE(got.has_value());
        const TownTableResults& listed = got->table(TableKind::Residential);
        EXPECT_EQ(listed.rows.size(), c.listed) << c.first << "+" << c.second;
        EXPECT_EQ(listed.more, c.more) << c.first << "+" << c.second;
        const auto fromFirst = static_cast<std::size_t>(std::count_if(
            listed.rows.begin(), listed.rows.end(), [](const TownRow& r) { return r.town == 0; }));
        EXPECT_EQ(fromFirst, c.listedFromFirst);
        expectUnion(got, towns, universal("ким"));
    }
}

TEST(TownSearchTest, StoppedRunGivesNothingAndANewerQueryIsAnsweredInFull) {
    const TownList towns{townOf(200000, "Ким"), townOf(200000, "Ли"), townOf(200000, "Ким")};
    TownSearch search(2);
    std::stop_source stopped;
    stopped.request_stop();
    // The stop is requested before the run begins, so the answer must be no value at all, not an
    // empty list.
    EXPECT_FALSE(search.run(towns, universal("ли"), stopped.get_token()).has_value());

    // A newer query while a search runs: the old one is stopped and answers nothing or all.
    for (int round = 0; round < 20; ++round) {
        // The stop source and the result are declared before the thread that uses them, so they
        // outlive it.
        std::stop_source older;
        std::optional<TownResults> olderResults;
        std::jthread running(
            [&] { olderResults = search.run(towns, universal("ъ"), older.get_token()); });
        // The delay grows from 0 to 3800 microseconds over the rounds, so the stop falls at
        // different stages of the older run.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 200));
        older.request_stop();
        // Called before the join on purpose: the older run may still be active on the other
        // thread, and the newer one must nevertheless be complete.
        expectUnion(search.run(towns, universal("ли")), towns, universal("ли"));
        // The other thread writes olderResults, so it may be read only after the join.
        running.join();
        if (olderResults) {
            expectUnion(olderResults, towns, universal("ъ"));
        }
    }
}

TEST(TownSearchTest, QueryWhileTownsArriveListsTheTownsLoadedSoFar) {
    const ThreeTowns files;
    std::mutex mutex;
    std::condition_variable arrived;
    TownList towns(3);
    std::size_t reported = 0;
    TownLoader loader({{files.full, nullptr}, {files.narrow, nullptr}, {files.damaged, nullptr}},
                      [&](TownArrival arrival) {
                          const std::lock_guard lock(mutex);
                          towns[arrival.index] = arrival.directory;
                          ++reported;
                          arrived.notify_all();
                      });
    TownSearch search(2);
    for (bool done = false; !done;) {
        TownList loaded;
        {
            // The list and the count are copied under one lock. When done is true the copy
            // therefore holds the outcome of all three sources, and the last pass searches the
            // final list. The search itself runs on the copy, without holding up arrivals.
            const std::lock_guard lock(mutex);
            loaded = towns;
            done = reported == 3;
        }
        expectUnion(search.run(loaded, universal("иван")), loaded, universal("иван"));
        std::unique_lock lock(mutex);
        // An arrival between the copy and this wait has already sent its notification. The 5 ms
        // limit keeps the loop from hanging on it, and an early wake-up merely costs one more
        // search.
        arrived.wait_for(lock, std::chrono::milliseconds(5));
    }
    // Read without the lock: the loop ends only after the third report, so no callback is left to
    // change the list.
    EXPECT_NE(towns[0], nullptr);
    EXPECT_NE(towns[1], nullptr);
    EXPECT_EQ(towns[2], nullptr);
}

}  // namespace
}  // namespace qd
