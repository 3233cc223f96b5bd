/*
 * Checks which lines of the information text count as headings and where the description goes in
 * the restored text. Lines are indexed from 0 and held in CP1251, so the UTF-8 literals are
 * converted first.
 */
#include "store/information_text.h"

#include <gtest/gtest.h>

#include "store/cp1251.h"

namespace qd::information_text {
namespace {

TEST(InformationText, TheTitleAndLinesInCapitalsAreHeadings) {
    struct Case {
        std::size_t index;
        const char* line;
        bool heading;
    };
    for (const Case c : {
             // The title at index 0 is a heading despite its small letters. Elsewhere one small
             // letter rules a line out, and so does having no letters, as with the stars.
             Case{0, "qd — телефонный справочник", true},
             Case{24, "ПОИСК", true},
             Case{52, "МЕНЮ ТАБЛИЦЫ", true},
             Case{8, "ЗАГРУЖЕННАЯ БАЗА ЁЛКИНО", true},
             Case{3, "ЁЖ и ДРУГИЕ", false},
             Case{41, "F1 — это окно.", false},
             Case{30, "Полный номер телефона, не найденный в одной таблице.", false},
             Case{22, "* * *", false},
             Case{1, "", false},
             Case{45, "CTRL+INSERT", true},
         }) {
        EXPECT_EQ(isHeading(c.index, utf8ToCp1251(c.line)), c.heading) << c.line;
    }
}

// The first marker line follows the place of the description and one empty line.
TEST(InformationText, TheDescriptionPlaceLiesAboveTheMarker) {
    const std::vector<std::string> lines = restoredLines();
    std::size_t marker = 0;
    // Without a marker the loop stops at lines.size() and never reads past the end.
    while (marker < lines.size() && lines[marker].find(kDescriptionMarker) == std::string::npos) {
        ++marker;
    }
    EXPECT_EQ(marker, static_cast<std::size_t>(kDescriptionLine) + 2);
    EXPECT_TRUE(isHeading(kDescriptionLine - 2, lines[kDescriptionLine - 2]));
}

}  // namespace
}  // namespace qd::information_text
