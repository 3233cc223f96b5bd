/*
 * Checks the change text of a directory in both directions: parseChangeText fills a residential
 * and an organisation list from it, and buildChangeText turns two lists into text. An entry is a
 * seven-digit record number followed by its text, which runs up to and includes \x1F; a text of
 * \x1F alone is a deletion. One \x1E parts the residential entries from the organisation ones. A
 * table of cases drives the parser, and the later tests cover building, the round trip and a run
 * of added records.
 */
#include "store/change_text.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "store/format.h"

namespace qd {
namespace {

using Entries = std::map<std::uint32_t, std::string>;

// The expected entries matter for damaged input too: what was read before the damage stays in the
// lists.
struct ParseCase {
    const char* name;
    std::string text;
    Entries residential;
    Entries organisation;
    ChangeParse result = ChangeParse::Complete;
};

std::string entryWithTextLength(const char* key, std::size_t textLength) {
    std::string entry = std::string(key) + '\x01';
    // textLength counts the \x01 and the \x1F as well: 5 gives \x01, three letters and \x1F. It
    // must be at least 2, or the unsigned subtraction wraps round.
    entry.append(textLength - 2, 'a');
    return entry + '\x1F';
}

// Damage is a key with a non-digit, a key of zero or a text over the limit. It ends the parse: in
// NonDigitKeyIsDamage record 1 stays and record 3 is not taken in. A short entry such as 123456 is
// passed over instead, and a line feed is dropped even inside a key.
std::vector<ParseCase> parseCases() {
    const std::string longestText = entryWithTextLength("0000001", format::kMaxStoredText);
    // Literals are split where a hex digit follows an escape, because \x takes in every hex digit
    // after it: \x01first would begin with the single byte \x1F.
    return {
        {"EmptyLists", "\x1E", {}, {}},
        {"NewDirectory",
         "0000001\x1F\x1E"
         "0000001\x1F",
         {{1, "\x1F"}},
         {{1, "\x1F"}}},
        {"RecordTexts",
         "0000002\x01Ivanov\x02Lenina\x1F"
         "0000010\x1F\x1E"
         "0000003\x01Shop\x1F",
         {{2, "\x01Ivanov\x02Lenina\x1F"}, {10, "\x1F"}},
         {{3, "\x01Shop\x1F"}}},
        {"LineFeedsIgnored",
         "\x0A"
         "00000\x0A"
         "02\x01Iv\x0A"
         "anov\x1F\x0A\x1E\x0A"
         "0000003\x1F\x0A",
         {{2, "\x01Ivanov\x1F"}},
         {{3, "\x1F"}}},
        {"ShortEntrySkipped",
         "123456\x1F"
         "0000002\x1F\x1E",
         {{2, "\x1F"}},
         {}},
        {"SevenDigitsAndSeparatorIsDeletion", "9999999\x1F\x1E", {{9999999, "\x1F"}}, {}},
        {"SecondRecordSeparatorDropsTheRest",
         "0000001\x1F\x1E"
         "0000002\x1F\x1E"
         "0000003\x1F\x1E"
         "0000004\x1F",
         {{1, "\x1F"}},
         {{2, "\x1F"}}},
        {"ThirdTableNotChecked",
         "\x1E\x1E"
         "bad-key\x01x\x1F",
         {},
         {}},
        {"FirstEntryOfAKeyWins",
         "0000005\x01"
         "first\x1F"
         "0000005\x01second\x1F\x1E",
         {{5,
           "\x01"
           "first\x1F"}},
         {}},
        {"BytesAfterLastSeparatorDropped",
         "0000001\x1F\x1E"
         "0000002\x01half",
         {{1, "\x1F"}},
         {}},
        {"NonDigitKeyIsDamage",
         "0000001\x1F"
         "00a0002\x01x\x1F"
         "0000003\x1F",
         {{1, "\x1F"}},
         {},
         ChangeParse::Damaged},
        {"KeyZeroIsDamage", "0000000\x1F", {}, {}, ChangeParse::Damaged},
        {"DamageInOrganisationsKeepsResidential",
         "0000001\x1F\x1E"
         "0000002\x1F"
         "-000003\x1F",
         {{1, "\x1F"}},
         {{2, "\x1F"}},
         ChangeParse::Damaged},
        {"LongestStorableText", longestText + "\x1E", {{1, longestText.substr(7)}}, {}},
        {"TextTooLongIsDamage",
         "0000001\x1F" + entryWithTextLength("0000002", format::kMaxStoredText + 1),
         {{1, "\x1F"}},
         {},
         ChangeParse::Damaged},
    };
}

TEST(ChangeTextTest, ParsesByTheByteWalk) {
    for (const ParseCase& c : parseCases()) {
        SCOPED_TRACE(c.name);
        ChangeList residential;
        ChangeList organisation;
        EXPECT_EQ(parseChangeText(c.text, residential, organisation), c.result);
        EXPECT_EQ(residential.entries(), c.residential);
        EXPECT_EQ(organisation.entries(), c.organisation);
    }
}

TEST(ChangeTextTest, ParseAddsToListsThatHoldEntries) {
    ChangeList residential;
    ChangeList organisation;
    residential.record(1, "\x01kept\x1F");
    // Record 1 is already in the list, so its deletion in the text is ignored, just as a key
    // repeated within one text is; record 2 is new and goes in.
    parseChangeText(
        "0000001\x1F"
        "0000002\x1F\x1E",
        residential, organisation);
    EXPECT_EQ(residential.entries(), (Entries{{1, "\x01kept\x1F"}, {2, "\x1F"}}));
}

TEST(ChangeTextTest, BuildsEntriesInKeyOrderAroundOneRecordSeparator) {
    ChangeList residential;
    ChangeList organisation;
    EXPECT_EQ(buildChangeText(residential, organisation), "\x1E");

    residential.record(12, "\x01Petrov\x02Mira\x1F");
    residential.recordDeletion(3);
    organisation.record(9999999,
                        "\x01"
                        "Bank\x1F");
    EXPECT_EQ(buildChangeText(residential, organisation),
              "0000003\x1F"
              "0000012\x01Petrov\x02Mira\x1F\x1E"
              "9999999\x01"
              "Bank\x1F");
}

TEST(ChangeTextTest, BuildCutsEachTextAfterItsFirstUnitSeparator) {
    ChangeList residential;
    residential.record(1, "\x01one\x1Ftrailing");
    EXPECT_EQ(buildChangeText(residential, ChangeList{}), "0000001\x01one\x1F\x1E");
}

TEST(ChangeTextTest, BuiltTextParsesBackToTheSameLists) {
    ChangeList residential;
    ChangeList organisation;
    // n runs 1, 8, 15 and so on up to 295, which gives 43 residential texts and 43 organisation
    // deletions under three times the number, so both kinds of entry make the round trip.
    for (std::uint32_t n = 1; n < 300; n += 7) {
        residential.record(n, "\x01name " + std::to_string(n) + "\x02street\x1F");
        organisation.recordDeletion(n * 3);
    }
    ChangeList residentialBack;
    ChangeList organisationBack;
    EXPECT_EQ(parseChangeText(buildChangeText(residential, organisation), residentialBack,
                              organisationBack),
              ChangeParse::Complete);
    EXPECT_EQ(residentialBack.entries(), residential.entries());
    EXPECT_EQ(organisationBack.entries(), organisation.entries());
}

// A run of added records gives the text that recording each of them as added gives: after, among
// and in the place of the list's entries (such as the deletions of the last records).
TEST(ChangeTextTest, AddedRunBuildsAsRecordedAdditions) {
    struct Case {
        const char* name;
        Entries entries;  // in both lists
        TableKind table;
        std::uint32_t first;
        std::vector<std::string> added;
    };
    // In OverDeletionsAndBeforeAnEntry the run takes the numbers 5, 6 and 7: it replaces the
    // deletions of 5 and 6, adds 7 and comes before 9. EmptyRun starts at 4 but adds nothing, so
    // the deletion of 4 must stand.
    const std::vector<Case> cases = {
        {"EmptyRun", {{4, "\x1F"}}, TableKind::Residential, 4, {}},
        {"AfterEveryEntry", {{2, "\x01two\x1F"}}, TableKind::Residential, 3, {"\x01Kim\x1F"}},
        {"OverDeletionsAndBeforeAnEntry",
         {{1, "\x01one\x1F"}, {5, "\x1F"}, {6, "\x1F"}, {9, "\x01nine\x1F"}},
         TableKind::Residential,
         5,
         {"\x01Kim\x1F", "\x01Lev\x02Oka\x1F", "\x01Pol\x1F"}},
        {"OtherTable", {{1, "\x1F"}}, TableKind::Organisation, 1, {"\x01org\x1F"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<ChangeList, 2> given;
        std::array<ChangeList, 2> recorded;
        for (const auto& [number, text] : c.entries) {
            for (ChangeList* list : {&given[0], &given[1], &recorded[0], &recorded[1]}) {
                list->record(number, text);
            }
        }
        AddedRun run{c.table, c.first, {}};
        for (std::size_t i = 0; i < c.added.size(); ++i) {
            // The texts are joined with nothing between them; the \x1F that ends each one marks
            // where the next begins.
            run.texts += c.added[i];
            // The index relies on TableKind numbering the tables 0 and 1, in the order of
            // buildChangeText's parameters.
            recorded[static_cast<std::size_t>(c.table)].recordAdded(
                c.first + static_cast<std::uint32_t>(i), c.added[i]);
        }
        EXPECT_EQ(buildChangeText(given[0], given[1], &run),
                  buildChangeText(recorded[0], recorded[1]));
    }
}

}  // namespace
}  // namespace qd
