/*
 * Runs the record matcher, the Cyrillic lower-casing, the keyboard layout repair and the
 * complete-number test on small hand-made inputs. One fixed record, with a marker byte before each
 * column and 0x1F at its end, is matched against patterns that two helpers build, one for each
 * search mode. The record keeps its capitals while the patterns are in lower case, so the matches
 * depend on the matcher folding the record itself. Smaller texts then cover the limits: a view cut
 * short, bytes after the separator and a zero marker.
 */
#include "search/text_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/cp1251.h"

namespace qd {
namespace {

// Literals here are UTF-8, but matching works on CP1251, where a Cyrillic letter is one byte;
// without the conversion a '?' could not stand for one letter.
std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

// 0x01 «2345678» 0x02 «Иванов Пётр Ильич» 0x03 «Ленина» 0x04 «12а» 0x05 0x06 «5» 0x07
// «Центральный» 0x1F
const std::string kRecord =
    "\x01"
    "2345678"
    "\x02" +
    cp("Иванов Пётр Ильич") + "\x03" + cp("Ленина") + "\x04" + cp("12а") +
    "\x05"
    "\x06"
    "5"
    "\x07" +
    cp("Центральный") + "\x1F";

// Folds the typed text before closing it, so "ИВАН" and "иван" give the same pattern.
std::string universal(std::string_view typed) {
    return LowerCyrillic(cp(typed)) + "\x1F";
}

// The column goes into the pattern as a raw marker byte, so column 0 yields a zero byte.
struct Term {
    int column;
    bool prefix;
    std::string_view text;
};

// Writes each term as marker, 0x1D for a prefix or 0x1E for anywhere, then its text, with a single
// separator after the last term. {2, kPrefix, "иван"} becomes 02 1D "иван" 1F. The text is not
// folded here, so terms must be given in lower case.
std::string detailed(std::vector<Term> terms) {
    std::string pattern;
    for (const Term& term : terms) {
        pattern += static_cast<char>(term.column);
        pattern += term.prefix ? '\x1D' : '\x1E';
        pattern += cp(term.text);
    }
    return pattern + "\x1F";
}

struct MatchCase {
    std::string pattern;
    SearchMode mode;
    bool matches;
};

constexpr auto U = SearchMode::Universal;
constexpr auto D = SearchMode::Detailed;
constexpr bool kPrefix = true;
constexpr bool kAnywhere = false;

// Words and detailed terms must follow the record's order, so column 3 before column 2 fails. '?'
// takes one byte, even a column marker, but not the final 0x1F. '$' asks for the end of a column:
// "ленина$" matches, "ленин$" does not because "а" follows. In Universal mode the end of the last
// column does not satisfy '$', whereas in Detailed mode it does, as the two "ный$" style cases on
// column 7 show.
TEST(MatchRecordTest, ExamplesOnOneResidentialRecord) {
    const std::vector<MatchCase> cases = {
        {"\x1F", U, true},
        {"\x1F", D, true},
        {universal("   "), U, true},
        {universal("иван"), U, true},
        {universal("ИВАН"), U, true},
        {universal("ив?н"), U, true},
        {universal("иван ленин"), U, true},
        {universal("ленин иван"), U, false},
        {universal("ов п"), U, true},
        {universal("ива ван"), U, false},  // words never overlap
        {universal("ива нов"), U, true},
        {universal("ленина$"), U, true},
        {universal("ленин$"), U, false},
        {universal("12$"), U, false},
        {universal("ильич$"), U, true},
        {universal("центральный$"), U, false},
        {universal("ный?"), U, false},
        {universal("ильич?лен"), U, true},  // '?' takes the column marker
        {universal("5$ цен"), U, true},
        {universal("$ленина"), U, false},
        {universal("петр"), U, false},
        {detailed({{2, kAnywhere, "петр"}}), D, false},
        {detailed({{2, kPrefix, "иван"}}), D, true},
        {detailed({{2, kPrefix, "пётр"}}), D, false},
        {detailed({{2, kAnywhere, "пётр"}}), D, true},
        {detailed({{1, kPrefix, "234"}}), D, true},
        {detailed({{1, kPrefix, "345"}}), D, false},
        {detailed({{1, kAnywhere, "345"}}), D, true},
        {detailed({{4, kPrefix, "12"}}), D, true},
        {detailed({{4, kPrefix, "12$"}}), D, false},
        {detailed({{4, kPrefix, "12а$"}}), D, true},
        {detailed({{5, kPrefix, "$"}}), D, true},
        {detailed({{2, kAnywhere, "$"}}), D, true},
        {detailed({{6, kPrefix, "5?"}}), D, true},
        {detailed({{7, kPrefix, "центральный?"}}), D, false},
        {detailed({{7, kAnywhere, "ный$"}}), D, true},
        {detailed({{2, kAnywhere, "ич?лен"}}), D, true},
        {detailed({{2, kAnywhere, "ов"}, {3, kPrefix, "лен"}}), D, true},
        {detailed({{3, kPrefix, "лен"}, {2, kAnywhere, "ов"}}), D, false},
        {detailed({{0, kAnywhere, "ленина"}}), D, false},
        {detailed({{2, kPrefix, "иван"}, {0, kPrefix, "1"}}), D, false},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(MatchRecord(c.pattern, kRecord, c.mode), c.matches)
            << cp1251ToUtf8(c.pattern) << (c.mode == U ? " (universal)" : " (detailed)");
    }
}

TEST(MatchRecordTest, EndOfViewCountsAsUnitSeparator) {
    const std::string text =
        "\x01"
        "12"
        "\x02"
        "abc"
        "\x1F"
        "xyz";
    const std::string_view cut = std::string_view(text).substr(0, 6);  // "\x01" "12" "\x02" "ab"
    EXPECT_TRUE(MatchRecord("ab\x1F", cut, U));
    // The "c" still lies in the buffer just behind the view, so a matcher reading past the view's
    // end would accept this.
    EXPECT_FALSE(MatchRecord("abc\x1F", cut, U));
    EXPECT_FALSE(MatchRecord("ab$\x1F", cut, U));
    // The literal is split because "a" and "b" are hex digits and would otherwise be read as part
    // of the \x1E escape.
    EXPECT_TRUE(
        MatchRecord("\x02\x1E"
                    "ab$\x1F",
                    cut, D));
    // Column 2 ends with the view after "ab", which leaves no byte for '?'.
    EXPECT_FALSE(
        MatchRecord("\x02\x1D"
                    "ab?\x1F",
                    cut, D));
    // Bytes after the unit separator are not part of the record.
    EXPECT_FALSE(MatchRecord("xyz\x1F", text, U));
    EXPECT_FALSE(
        MatchRecord("\x02\x1E"
                    "xyz\x1F",
                    text, D));
    // A pattern without its unit separator ends with its view.
    EXPECT_TRUE(MatchRecord("ab", text, U));
    EXPECT_TRUE(
        MatchRecord("\x02\x1D"
                    "ab",
                    text, D));
}

// The text holds a real zero byte right before "ab", so a plain search for the marker byte would
// find it. The zero is added as a character because a C string would end there.
TEST(MatchRecordTest, MarkerZeroNeverMatchesEvenAZeroByte) {
    const std::string text = std::string(
                                 "\x01"
                                 "1"
                                 "\x02",
                                 3) +
                             '\0' + "ab\x1F";
    const std::string pattern = std::string(1, '\0') +
                                "\x1E"
                                "ab\x1F";
    EXPECT_FALSE(MatchRecord(pattern, text, D));
}

// Ё lies outside the А to Я range of CP1251 and stays as it is, like the Latin capitals.
TEST(LowerCyrillicTest, FoldsOnlyCyrillicCapitals) {
    EXPECT_EQ(LowerCyrillic(cp("АБВЭЮЯ абв Ёё ABC xyz 1.")), cp("абвэюя абв Ёё ABC xyz 1."));
}

// Punctuation is converted only along with Latin letters: the dot in "ул. Ktybyf" becomes "ю",
// while "ул. ленина" comes back unchanged. The punctuation case therefore starts with a "q".
TEST(FixKeyboardLayoutTest, Examples) {
    const std::vector<std::pair<std::string_view, std::string_view>> cases = {
        {"ekbwf", "улица"},
        {"Ktybyf", "Ленина"},
        {"ghbdtn", "привет"},
        {"vbhf 5", "мира 5"},
        {"ул. Ktybyf", "улю Ленина"},
        {"ул. ленина", "ул. ленина"},
        {"Іванов", "?ванов"},
        {"ivan і", "шмфт і"},
        {"q{}[]:\";'<>,.", "йХЪхъЖЭжэБЮбю"},
        {"QWERTYUIOPASDFGHJKLZXCVBNM", "ЙЦУКЕНГШЩЗФЫВАПРОЛДЯЧСМИТЬ"},
        {"ҐґЇїЄє", "??????"},
    };
    for (const auto& [typed, fixed] : cases) {
        EXPECT_EQ(cp1251ToUtf8(FixKeyboardLayout(cp(typed))), fixed) << typed;
    }
}

// Blanks around the digits and a trailing separator are accepted, but a leading zero, a sign or an
// inner space is not.
TEST(IsCompleteNumberTest, SevenDigits) {
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"2345678", true},  {" 2345678 ", true}, {"\t2345678\x1F", true}, {"0345678", false},
        {"+234567", false}, {"234 567", false},  {"234567", false},       {"23456789", false},
        {"23456a8", false}, {"", false},         {"       ", false},
    };
    for (const auto& [text, complete] : cases) {
        EXPECT_EQ(IsCompleteNumber(text, 7), complete) << '"' << text << '"';
    }
}

TEST(IsCompleteNumberTest, FollowsTheNumberLength) {
    EXPECT_TRUE(IsCompleteNumber("2345", 4));
    EXPECT_FALSE(IsCompleteNumber("2345", 5));
    // Ten digits as asked, but the value exceeds 4294967295.
    EXPECT_FALSE(IsCompleteNumber("9999999999", 10));  // beyond 32 bits
}

}  // namespace
}  // namespace qd
