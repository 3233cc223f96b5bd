/*
 * Checks how typed text becomes the byte pattern that a search runs on, and how stripPattern
 * reduces such a pattern again. The universal line gives its normalised text; the detailed edits
 * give one term for each filled field, made of a column byte, a mode byte and the text. Both kinds
 * end in 0x1F. The helpers build the same bytes by hand, so the expected values don't depend on
 * the builders under test. The detailed builder may also change the edits it is given, which is
 * why some tests look at the texts after the call.
 */
#include "search/search_pattern.h"

#include <gtest/gtest.h>

#include <string>

#include "core/test_files.h"
#include "store/cp1251.h"
#include "store/directory.h"

namespace qd {
namespace {

std::string cp(std::string_view utf8) {
    return utf8ToCp1251(utf8);
}

// Every field shown in its own column, in field order.
FieldTables allColumns(TableKind table) {
    // Columns count from 1 and fields from 0, so field 0 lies in column 1. Both tables are filled
    // together and must stay inverse to each other.
    FieldTables fields;
    for (std::size_t f = 0; f < fieldCount(table); ++f) {
        fields.columnOfField[f] = static_cast<int>(f) + 1;
        fields.fieldOfColumn[f + 1] = static_cast<int>(f);
    }
    return fields;
}

// term(2, kPrefix, "ив") gives 0x02, 0x1D and two CP1251 bytes. Column 0 gives a real NUL byte,
// which std::string keeps.
std::string term(int column, char mode, std::string_view utf8) {
    return std::string(1, static_cast<char>(column)) + mode + cp(utf8);
}
constexpr char kPrefix = '\x1D';
constexpr char kAnywhere = '\x1E';

// The texts are taken by value because the builder can empty them.
std::string residentialPattern(DetailTexts texts) {
    return buildDetailedPattern(TableKind::Residential, texts, allColumns(TableKind::Residential),
                                7)
        .pattern;
}

TEST(UniversalPatternTest, NormalisesTheLineAndTurnsControlsIntoBlanks) {
    // Latin keys are read as the Russian letters on them, "Ktybyf" as "ленина". Both blanks stay,
    // and a capital Ё is not lowered.
    EXPECT_EQ(buildUniversalPattern(cp("Ktybyf  5")), cp("ленина  5") + "\x1F");
    EXPECT_EQ(buildUniversalPattern(cp("Иван ПЁТР")), cp("иван пЁтр") + "\x1F");
    // The literal is split after \x1F because a following 5 would be read as part of the hex
    // escape. A typed 0x1F becomes a blank, so it cannot end the pattern early.
    EXPECT_EQ(buildUniversalPattern("12\t34\x1F"
                                    "5\x01"),
              "12 34 5 \x1F");
    EXPECT_EQ(buildUniversalPattern(""), "\x1F");
}

struct EditCase {
    std::size_t field;
    std::string typed;
    std::string expected;  // the field term, empty when the edit gives none
};

TEST(DetailedPatternTest, TermOfEachResidentialEdit) {
    // Fields 0, 3, 4 and 5 match from the start of the column. Names and the like match anywhere
    // unless '^' comes first; a lone '^' gives no term. Behind '^' the text is cut to 100 bytes,
    // while 120 bytes without it stay whole.
    const std::vector<EditCase> cases = {
        {0, "12f", term(1, kPrefix, "12f")},  // the number edit is only lowered
        {1, "Ktybyf", term(2, kAnywhere, "ленина")},
        {1, "^Иван", term(2, kPrefix, "иван")},
        {1, "^", ""},
        {1, "Іван", term(2, kAnywhere, "?ван")},
        {2, "^ktyby", term(3, kPrefix, "ленин")},
        {3, "^12", term(4, kPrefix, "^12")},  // no '^' rule for the house
        {4, "Б", term(5, kPrefix, "б")},
        {5, "5", term(6, kPrefix, "5")},
        {6, "Центр", term(7, kAnywhere, "центр")},
        {6, "^" + std::string(120, '1'), term(7, kPrefix, std::string(100, '1'))},
        {6, std::string(120, '1'), term(7, kAnywhere, std::string(120, '1'))},
        {1, "ив\x01ан\t", term(2, kAnywhere, "иван")},  // control bytes are dropped
        {1, "\x1F", ""},
    };
    for (const EditCase& c : cases) {
        DetailTexts texts;
        texts[c.field] = cp(c.typed);
        EXPECT_EQ(residentialPattern(texts), c.expected + "\x1F") << c.typed;
    }
}

TEST(DetailedPatternTest, TermsStandInFieldOrder) {
    DetailTexts texts;
    // The edits are filled as 6, 1, 3, so that the order of the terms cannot come from the order
    // of filling.
    texts[6] = cp("центр");
    texts[1] = cp("^Ив");
    texts[3] = "12";
    EXPECT_EQ(residentialPattern(texts), term(2, kPrefix, "ив") + term(4, kPrefix, "12") +
                                             term(7, kAnywhere, "центр") + "\x1F");
}

TEST(DetailedPatternTest, OrganisationNumberIsNormalisedFully) {
    DetailTexts texts;
    // The residential table keeps "12f" as typed; here f becomes the Cyrillic а. Field 3 also
    // obeys '^' here, unlike the residential house.
    texts[0] = "12f";
    texts[3] = "^Ktyby";
    const auto built = buildDetailedPattern(TableKind::Organisation, texts,
                                            allColumns(TableKind::Organisation), 7);
    EXPECT_EQ(built.pattern, term(1, kPrefix, "12а") + term(4, kPrefix, "ленин") + "\x1F");
}

TEST(DetailedPatternTest, CompleteNumberEmptiesTheOtherEdits) {
    DetailTexts texts;
    texts[0] = " 2345678";
    texts[1] = cp("Иван");
    texts[6] = "x";
    // Seven digits make the number complete, and the leading blank doesn't count. The other edits
    // are emptied in the caller's texts.
    auto built =
        buildDetailedPattern(TableKind::Residential, texts, allColumns(TableKind::Residential), 7);
    EXPECT_TRUE(built.clearedOtherEdits);
    EXPECT_EQ(built.pattern, term(1, kPrefix, " 2345678") + "\x1F");
    EXPECT_EQ(texts[0], " 2345678");
    for (std::size_t f = 1; f < kMaxFields; ++f) {
        EXPECT_TRUE(texts[f].empty()) << f;
    }

    // Six digits are one short, so the name must survive.
    texts[0] = "234567";
    texts[1] = cp("Иван");
    built =
        buildDetailedPattern(TableKind::Residential, texts, allColumns(TableKind::Residential), 7);
    EXPECT_FALSE(built.clearedOtherEdits);
    EXPECT_EQ(texts[1], cp("Иван"));
}

TEST(DetailedPatternTest, FieldWithoutVisibleEditGivesMarkerZero) {
    FieldTables fields = allColumns(TableKind::Residential);
    // Column 0 means that the field has no edit. Its text still gives a term, with marker 0,
    // instead of being dropped.
    fields.columnOfField[2] = 0;
    DetailTexts texts;
    texts[2] = cp("лен");
    const auto built = buildDetailedPattern(TableKind::Residential, texts, fields, 7);
    EXPECT_EQ(built.pattern, term(0, kAnywhere, "лен") + "\x1F");
}

// The default layout gives an organisation's office no edit: only a search by field names has a
// term for it, in the office's column.
TEST(DetailedPatternTest, EveryFieldGivesTheColumnsWithoutAnEditTheirTerms) {
    const DirectoryHeader header = test::sampleHeader();
    const FieldTables visible = buildFieldTables(header, TableKind::Organisation);
    const FieldTables every =
        buildFieldTables(header, TableKind::Organisation, DetailFields::EveryField);
    EXPECT_EQ(visible.columnOfField[6], 0);
    EXPECT_EQ(every.fieldOfColumn, visible.fieldOfColumn);
    DetailTexts texts;
    texts[6] = "215";
    EXPECT_EQ(buildDetailedPattern(TableKind::Organisation, texts, every, 7).pattern,
              term(7, kPrefix, "215") + "\x1F");
}

TEST(StripPatternTest, RemovesModeBytesAndWordEndMarks) {
    // Column markers 2 and 4 stay, since they separate the values.
    EXPECT_EQ(stripPattern("\x02\x1E"
                           "iv$\x04\x1D"
                           "12$\x1F"),
              "\x02iv\x04"
              "12\x1F");
    EXPECT_EQ(stripPattern("$abc a?b$\x1F"), "abc a?b\x1F");
}

}  // namespace
}  // namespace qd
