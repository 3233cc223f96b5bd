// The census that lets a server search skip a town table or read only a piece's few records: the
// pieces a query needs and how often, that a table whose records match a query always holds them
// that often, and which pieces of a record are rare.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "search/search_pattern.h"
#include "search/text_match.h"
#include "server/census.h"
#include "store/cp1251.h"

namespace qd::server {
namespace {

using Words = std::vector<std::vector<std::string>>;

struct PiecesCase {
    const char* name;
    const char* line;  // UTF-8, as typed into the search line
    std::vector<RequiredPiece> pieces;
    Words words;  // piecesByWord
    bool trigram;
};

class RequiredPiecesTest : public testing::TestWithParam<PiecesCase> {};

TEST_P(RequiredPiecesTest, AreRunsOfTwoAndThreeAndLoneCharactersOncePerLiteralRun) {
    const PiecesCase& c = GetParam();
    const std::string pattern = buildUniversalPattern(utf8ToCp1251(c.line));
    EXPECT_EQ(requiredPieces(pattern, SearchMode::Universal), c.pieces);
    EXPECT_EQ(piecesByWord(pattern, SearchMode::Universal), c.words);
    EXPECT_EQ(hasTrigram(pattern, SearchMode::Universal), c.trigram);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RequiredPiecesTest,
    testing::Values(
        PiecesCase{"Word", "Ивн", {{"вн", 1}, {"ив", 1}, {"ивн", 1}}, {{"вн", "ив", "ивн"}}, true},
        PiecesCase{"TwoCharacters", "о.", {{"о.", 1}}, {{"о."}}, false},
        PiecesCase{"WildcardAndWordEndSplit", "?в$а", {{"а", 1}, {"в", 1}}, {{"а", "в"}}, false},
        PiecesCase{"LeadingWordEndIsLiteral",
                   "$ул",
                   {{"$у", 1}, {"$ул", 1}, {"ул", 1}},
                   {{"$у", "$ул", "ул"}},
                   true},
        PiecesCase{"WordsApart", "ул 1", {{"1", 1}, {"ул", 1}}, {{"ул"}, {"1"}}, false},
        PiecesCase{"WordTwice", ". .", {{".", 2}}, {{"."}, {"."}}, false},
        PiecesCase{"RunsOfOneWord", "а?а ба", {{"а", 2}, {"ба", 1}}, {{"а"}, {"ба"}}, false},
        PiecesCase{"PiecesTwiceInOneRun",
                   "абаба",
                   {{"аб", 1}, {"аба", 1}, {"ба", 1}, {"баб", 1}},
                   {{"аб", "аба", "ба", "баб"}},
                   true},
        PiecesCase{"WordOfWildcardsHasNoPieces",
                   "ив ?? ан",
                   {{"ан", 1}, {"ив", 1}},
                   {{"ив"}, {"ан"}},
                   false},
        PiecesCase{"Empty", "", {}, {}, false}),
    [](const testing::TestParamInfo<PiecesCase>& info) { return info.param.name; });

// A record text: column markers 1..n before the values, the unit separator at the end.
std::string recordText(const std::vector<std::string>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += static_cast<char>(i + 1);
        text += utf8ToCp1251(values[i]);
    }
    return text + '\x1F';
}

// Lines typed from pieces of a record: capitals, wildcards, word ends and several words.
std::string typedLine(const std::string& folded, std::mt19937& random) {
    std::string line;
    const int words = 1 + static_cast<int>(random() % 3);
    for (int w = 0; w < words; ++w) {
        const std::size_t start = random() % folded.size();
        const std::size_t length = 1 + random() % 5;
        for (std::size_t i = start; i < std::min(folded.size(), start + length); ++i) {
            const auto b = static_cast<unsigned char>(folded[i]);
            const unsigned roll = random() % 10;
            if (b < 0x20 || roll == 0) {
                line += '?';
            } else if (roll == 1) {
                line += '$';
            } else {
                line += static_cast<char>(b >= 0xE0 && roll == 2 ? b - 0x20 : b);
            }
        }
        line += ' ';
    }
    return line;
}

TEST(CensusTest, TableWithAMatchingRecordHoldsEveryPieceTheQueryNeedsAsOften) {
    const std::vector<std::string> records = {
        recordText({"8123456", "Иванов Пётр Ёжевич", "Ленина ул.", "12", "", "5", "Центр"}),
        recordText({"55-01", "ООО «Тд-Север» № 2", "пр-т Мира", "1а"}),
        recordText({"7000001", "$ул (тест) [a+b]", "Ёлочная", "?", "3$"}),
        recordText({"7000002", "а. а. аааа", "ул. ул. 2.2", "1"}),
    };
    std::mt19937 random(27);
    int matched = 0;
    for (const std::string& text : records) {
        Census census;
        census.add(text);
        std::map<std::string, int> most;
        for (const CensusPiece& piece : census.pieces()) {
            most[piece.text] = piece.most;
        }
        const std::string folded = LowerCyrillic(text);
        for (int round = 0; round < 400; ++round) {
            const std::string pattern = buildUniversalPattern(typedLine(folded, random));
            if (!MatchRecord(pattern, text, SearchMode::Universal)) {
                continue;
            }
            ++matched;
            for (const RequiredPiece& piece : requiredPieces(pattern, SearchMode::Universal)) {
                EXPECT_GE(most[piece.text], piece.times)
                    << cp1251ToUtf8(pattern) << " needs " << piece.text;
            }
        }
    }
    EXPECT_GT(matched, 100);  // the lines are mostly taken from the records
}

TEST(CensusTest, CountsRecordsAndTheMostTimesOneRecordHoldsAPieceWithoutOverlap) {
    Census census;
    census.add(recordText({"1", "Аааа ааа", "а.а"}));
    census.add(recordText({"2", "Ба"}));
    std::map<std::string, std::pair<std::int64_t, int>> held;
    for (const CensusPiece& piece : census.pieces()) {
        held[piece.text] = {piece.records, piece.most};
    }
    using Held = std::pair<std::int64_t, int>;
    EXPECT_EQ(held["а"], Held(2, 9));
    EXPECT_EQ(held["аа"], Held(1, 3));  // "аааа" holds it twice, "ааа" once
    EXPECT_EQ(held["ааа"], Held(1, 2));
    EXPECT_EQ(held["а.а"], Held(1, 1));
    EXPECT_EQ(held["."], Held(1, 1));
    EXPECT_EQ(held["ба"], Held(1, 1));
    EXPECT_EQ(held["1"], Held(1, 1));
    EXPECT_EQ(held.count("\x01"), 0u);  // column markers are no pieces
    EXPECT_EQ(held.count("а1"), 0u);    // nor pairs across a field's end
}

TEST(CensusTest, RarePiecesAreThoseOfAtMostAFiftiethOfTheRecords) {
    Census census;
    const std::string rare = recordText({"1", "Ъ №"});
    census.add(rare);
    for (int i = 0; i < 99; ++i) {
        census.add(recordText({"1", "Петров"}));
    }
    census.add(recordText({"1", "Ъ"}));
    EXPECT_EQ(rareRecords(101), 2);
    std::vector<std::string> pieces = census.rarePieces(rare);
    std::sort(pieces.begin(), pieces.end());
    EXPECT_EQ(pieces, (std::vector<std::string>{" ", " №", "ъ", "ъ ", "№"}));
    EXPECT_TRUE(census.rarePieces(recordText({"1", "Петров"})).empty());
}

}  // namespace
}  // namespace qd::server
