/*
 * Checks the conversion of UTF-8 to Windows-1251 in two forms. The exact form returns text only if
 * the whole input converts, and otherwise describes the first sequence that stops it; the plain
 * form puts a question mark in its place and goes on.
 */
#include "store/cp1251.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qd {
namespace {

struct ExactCase {
    const char* name;
    std::string utf8;
    std::optional<std::string> cp1251;  // nothing: the conversion stops at `failure`
    // In order: byte offset, byte length, whether the bytes are malformed UTF-8, and the
    // character, which is 0 for malformed bytes. In "ok☺" the character starts at byte 2 and takes
    // 3 bytes.
    Unconvertible failure{};
};

std::vector<ExactCase> exactCases() {
    return {
        {"AsciiAndCyrillic", "Ab 1\tЁжЯ", std::string("Ab 1\t\xA8\xE6\xDF")},
        {"EuroAndNumeroSign", "€№", std::string("\x88\xB9")},
        {"CharacterWithoutByte", "ok☺", std::nullopt, {2, 3, false, U'☺'}},
        {"FourByteCharacter", "😀", std::nullopt, {0, 4, false, U'😀'}},
        {"ReplacementCharacterIsACharacter", "\xEF\xBF\xBD", std::nullopt, {0, 3, false, 0xFFFD}},
        {"InvalidLeadByte", "a\xFF\xFE", std::nullopt, {1, 1, true, 0}},
        {"ContinuationWithoutLead", "\x80", std::nullopt, {0, 1, true, 0}},
        {"CutSequence", "\xE2\x98", std::nullopt, {0, 2, true, 0}},
        {"SequenceBrokenByAscii", "\xD0x", std::nullopt, {0, 1, true, 0}},
        {"OverlongTwoBytes", "\xC0\xAF", std::nullopt, {0, 1, true, 0}},
        {"OverlongThreeBytes", "\xE0\x80\xAF", std::nullopt, {0, 3, true, 0}},
        {"Surrogate", "\xED\xA0\x80", std::nullopt, {0, 3, true, 0}},
        {"BeyondUnicode", "\xF4\x90\x80\x80", std::nullopt, {0, 4, true, 0}},
    };
}

class ExactConversion : public testing::TestWithParam<ExactCase> {};

TEST_P(ExactConversion, ConvertsEveryCharacterOrNamesTheFirstThatFails) {
    const ExactCase& c = GetParam();
    Unconvertible failure;
    const auto text = utf8ToCp1251Exact(c.utf8, failure);
    // Also covers success: the expected text and the absence of text are compared in one go.
    ASSERT_EQ(text, c.cp1251);
    if (!c.cp1251) {
        EXPECT_EQ(failure.offset, c.failure.offset);
        EXPECT_EQ(failure.length, c.failure.length);
        EXPECT_EQ(failure.malformed, c.failure.malformed);
        EXPECT_EQ(failure.character, c.failure.character);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactConversion, testing::ValuesIn(exactCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlainConversion, PutsAQuestionMarkForEachUnconvertibleSequence) {
    // The three marks stand for ☺, for FF and for the three-byte E0 80 AF as one sequence. The
    // literal is split because "\xAFb" would be read as a single hex escape.
    EXPECT_EQ(utf8ToCp1251("a☺\xFF\xE0\x80\xAF"
                           "b"),
              "a???b");
}

}  // namespace
}  // namespace qd
