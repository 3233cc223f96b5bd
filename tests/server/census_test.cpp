// The census that lets a server search skip a town table: the pieces a query needs, and that a
// table whose records match a query always holds them.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "search/search_pattern.h"
#include "search/text_match.h"
#include "server/census.h"
#include "store/cp1251.h"

namespace qd::server {
namespace {

struct PiecesCase {
    const char* name;
    const char* line;  // UTF-8, as typed into the search line
    std::vector<std::string> pieces;
    bool trigram;
};

class RequiredPiecesTest : public testing::TestWithParam<PiecesCase> {};

TEST_P(RequiredPiecesTest, ArePairsAndLoneCharactersOfTheLiteralRuns) {
    const PiecesCase& c = GetParam();
    const std::string pattern = buildUniversalPattern(utf8ToCp1251(c.line));
    EXPECT_EQ(requiredPieces(pattern, SearchMode::Universal), c.pieces);
    EXPECT_EQ(hasTrigram(pattern, SearchMode::Universal), c.trigram);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RequiredPiecesTest,
    testing::Values(PiecesCase{"Word", "Ивн", {"вн", "ив"}, true},
                    PiecesCase{"TwoCharacters", "о.", {"о."}, false},
                    PiecesCase{"WildcardAndWordEndSplit", "?в$а", {"а", "в"}, false},
                    PiecesCase{"LeadingWordEndIsLiteral", "$ул", {"$у", "ул"}, true},
                    PiecesCase{"WordsApart", "ул 1", {"1", "ул"}, false},
                    PiecesCase{"OnlyWildcards", "? ??", {}, false},
                    PiecesCase{"Empty", "", {}, false}),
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

TEST(CensusTest, TableWithAMatchingRecordHoldsEveryPieceTheQueryNeeds) {
    const std::vector<std::string> records = {
        recordText({"8123456", "Иванов Пётр Ёжевич", "Ленина ул.", "12", "", "5", "Центр"}),
        recordText({"55-01", "ООО «Тд-Север» № 2", "пр-т Мира", "1а"}),
        recordText({"7000001", "$ул (тест) [a+b]", "Ёлочная", "?", "3$"}),
    };
    std::mt19937 random(27);
    int matched = 0;
    for (const std::string& text : records) {
        Census census;
        census.add(text);
        const std::vector<std::string> held = census.pieces();
        const std::set<std::string> pieces(held.begin(), held.end());
        const std::string folded = LowerCyrillic(text);
        for (int round = 0; round < 400; ++round) {
            const std::string pattern = buildUniversalPattern(typedLine(folded, random));
            if (!MatchRecord(pattern, text, SearchMode::Universal)) {
                continue;
            }
            ++matched;
            for (const std::string& piece : requiredPieces(pattern, SearchMode::Universal)) {
                EXPECT_TRUE(pieces.count(piece)) << cp1251ToUtf8(pattern) << " needs " << piece;
            }
        }
    }
    EXPECT_GT(matched, 100);  // the lines are mostly taken from the records
}

}  // namespace
}  // namespace qd::server
