// A reader searching a table on one thread while a writer changes it on another: each change
// waits for the search's run to end, so every search lists records as they were when it ran.
// Built with QD_TSAN, the thread sanitizer watches the same runs for races.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/test_files.h"
#include "search/search_pattern.h"
#include "source/local_source.h"
#include "store/cp1251.h"

namespace qd {
namespace {

constexpr int kRecords = 2000;
constexpr int kEdits = 200;
constexpr int kSearches = 20;

TEST(TableGuard, SearchesOnAnotherThreadNeverSeeATableChangeUnderThem) {
    auto directory = std::make_shared<Directory>();
    Table& table = directory->residential;
    table.columnCount = 2;
    for (int number = 1; number <= kRecords; ++number) {
        table.store.append(static_cast<std::uint32_t>(number),
                           test::recordText({std::to_string(number), utf8ToCp1251("ивановы")}));
    }
    SearchCache readerCache;
    SearchCache writerCache;
    LocalSource reading(directory, TableKind::Residential, readerCache);
    LocalSource writing(directory, TableKind::Residential, writerCache,
                        [directory] { return &directory->residential; });

    std::atomic<bool> done{false};
    std::atomic<int> searches{0};
    std::thread reader([&] {
        while (!done) {
            const auto search = reading.search(
                {buildUniversalPattern(utf8ToCp1251("иван")), SearchMode::Universal});
            EXPECT_EQ(search->run(), SearchStatus::Completed);
            ++searches;
            // Every record matches, so a run that saw the store whole lists the first 1000.
            const auto held = table.guard.read();
            if (search->rows().ids.size() != kResultLimit || !search->rows().more) {
                ADD_FAILURE() << "listed " << search->rows().ids.size();
            }
            // Edits since the run left the hints behind: a few records, each found by number.
            for (std::size_t i = 0; i < search->rows().ids.size(); i += 97) {
                const RecordId id = search->rows().ids[i];
                const auto record = reading.read(id);
                if (!record || record->text.find(utf8ToCp1251("иван")) == std::string_view::npos) {
                    ADD_FAILURE() << "record " << id.number << " at " << id.hint;
                }
            }
        }
    });
    // Edits go on until the reader has had its searches; a reader that fails ends them too.
    for (int round = 0; round < kEdits || (searches < kSearches && round < kEdits * 1000);
         ++round) {
        const RecordId first{1, 1};
        const std::string name = round % 2 == 0 ? "петровы и ивановы" : "ивановы";
        EXPECT_TRUE(writing.editCell(first, 2, utf8ToCp1251(name)).applied);
        std::this_thread::yield();  // the reader gets its turns
    }
    done = true;
    reader.join();
    EXPECT_GE(searches, kSearches);
}

}  // namespace
}  // namespace qd
