#include "store/change_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qd {
namespace {

using Entries = ChangeList::Entries;
const std::string kDeleted = "\x1F";

ChangeList listOf(const Entries& entries) {
    ChangeList list;
    for (const auto& [number, text] : entries) {
        list.addIfAbsent(number, text);
    }
    return list;
}

struct MergeCase {
    const char* name;
    Entries theirs;                         // the other program's save
    std::function<void(ChangeList&)> edit;  // this program's edits on what it loaded
    Entries merged;
};

// Merged once, a save that could not be loaded again leaves the own changes under the numbers
// written; merged once more into that file, they change nothing.
TEST(ChangeMerge, OwnChangesUnderTheWrittenNumbersMergeAgainToTheSameFile) {
    const std::vector<MergeCase> cases{
        {"EditsWinOverTheirs",
         {{1, "theirs"}, {2, "theirs"}},
         [](ChangeList& own) { own.record(2, "mine"); },
         {{1, "theirs"}, {2, "mine"}}},
        {"AdditionsGoAfterTheirs",
         {{4, "theirs added"}, {5, "theirs added"}},
         [](ChangeList& own) {
             own.recordAdded(4, "mine added");
             own.recordAdded(5, "mine added too");
         },
         {{4, "theirs added"}, {5, "theirs added"}, {6, "mine added"}, {7, "mine added too"}}},
        {"AdditionTakesTheNumberOfOneDeletedAgain",
         {{1, "theirs"}},
         [](ChangeList& own) {
             own.recordAdded(4, "mine deleted");
             own.recordAdded(5, "mine added");
             own.recordDeletion(4);
         },
         {{1, "theirs"}, {4, "mine added"}}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeList own;
        c.edit(own);
        ChangeList file = listOf(c.theirs);
        ChangeList::Renumbering written;
        ASSERT_TRUE(mergeOwnChanges(own, file, written));
        ASSERT_EQ(file.entries(), c.merged);

        own.takeWrittenNumbers(written);
        ChangeList again = listOf(file.entries());
        ChangeList::Renumbering none;
        ASSERT_TRUE(mergeOwnChanges(own, again, none));

        EXPECT_EQ(again.entries(), c.merged);
        EXPECT_TRUE(none.empty());
    }
}

}  // namespace
}  // namespace qd
