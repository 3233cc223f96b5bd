#include "search/contrast.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace qd {

void PrintTo(const Rgb& c, std::ostream* out) {
    *out << '(' << c.red << ',' << c.green << ',' << c.blue << ')';
}

void PrintTo(const GridColours& c, std::ostream* out) {
    PrintTo(c.base, out);
    PrintTo(c.alternate, out);
    PrintTo(c.text, out);
}

namespace {

// Stands for a display that shows a colour as asked, so the walk stops at the first rounded colour
// that differs from the base.
Rgb identity(const Rgb& c) {
    return c;
}

struct ColourCase {
    const char* name;
    Rgb base;
    int level;
    Rgb alternate;
};

class AlternateRowColourTest : public testing::TestWithParam<ColourCase> {};

TEST_P(AlternateRowColourTest, OnATrueColourDisplay) {
    const ColourCase& c = GetParam();
    EXPECT_EQ(alternateRowColour(c.base, c.level, identity), c.alternate);
}

// Results are clamped to 0..255 for each channel: level -500 means a factor of -4, which lands on
// 0. Level 0 gives the base again, so one 2% step follows: 212 * 1.02 = 216.24, rounded to 216.
INSTANTIATE_TEST_SUITE_P(
    Colours, AlternateRowColourTest,
    testing::Values(
        // 212 * 1.03 = 218.36, 208 * 1.03 = 214.24, 200 * 1.03 = 206.
        ColourCase{"GreyFace", {212, 208, 200}, 3, {218, 214, 206}},
        // 3 * 1.5 = 4.5, 5 * 1.5 = 7.5, 1 * 1.5 = 1.5, 150 * 1.03 = 154.5: halves go to the
        // even neighbour.
        ColourCase{"HalvesToEven", {3, 5, 1}, 50, {4, 8, 2}},
        ColourCase{"HalfOfAThreePercentStep", {150, 150, 150}, 3, {154, 154, 154}},
        ColourCase{"Saturates", {250, 100, 0}, 10, {255, 110, 0}},
        // Level 0 repeats the base colour once; the next 2% step gives the colour.
        ColourCase{"LevelZero", {212, 208, 200}, 0, {216, 212, 204}},
        ColourCase{"WhiteHasNoBrighterColour", {255, 255, 255}, 3, {255, 255, 255}},
        ColourCase{"BlackHasNoBrighterColour", {0, 0, 0}, 3, {0, 0, 0}},
        // Levels from the settings may be anywhere; the walk still ends.
        ColourCase{"HugeLevel", {212, 208, 0}, INT_MAX, {255, 255, 0}},
        ColourCase{"NegativeLevel", {212, 208, 200}, -500, {0, 0, 0}}),
    [](const testing::TestParamInfo<ColourCase>& info) { return info.param.name; });

TEST(AlternateRowColourDisplayTest, ACollapsingDisplayMakesTheWalkGoOn) {
    // A display of 5-bit channels shows only multiples of 8.
    std::vector<Rgb> asked;
    const auto coarse = [&asked](const Rgb& c) {
        asked.push_back(c);
        return Rgb{c.red & ~7, c.green & ~7, c.blue & ~7};
    };
    const Rgb base{208, 208, 200};
    // 1%: 210.08 -> 210, shown as 208; 2% more: 214.28 -> 214, still 208; then 218.57 -> 219,
    // shown as 216.
    EXPECT_EQ(alternateRowColour(base, 1, coarse), (Rgb{216, 216, 208}));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0], (Rgb{210, 210, 202}));
    // The walk carries unrounded values between steps. 208 * 1.01 * 1.02 * 1.02 = 218.57 gives
    // 219, while rounding at each step would go 210, 214, 218.
    EXPECT_EQ(asked[2], (Rgb{219, 219, 210}));
}

TEST(AlternateRowColourDisplayTest, AnUnshowableColourEndsWhenChannelsAreSettled) {
    // A display that shows only the base colour: the walk ends when every channel is 0 or 255.
    const Rgb base{100, 0, 200};
    int calls = 0;
    const auto stuck = [&calls, base](const Rgb&) {
        ++calls;
        return base;
    };
    EXPECT_EQ(alternateRowColour(base, 3, stuck), base);
    EXPECT_GT(calls, 1);
}

TEST(ContrastRatioTest, KnownPairs) {
    EXPECT_DOUBLE_EQ(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({90, 40, 200}, {90, 40, 200}), 1.0);
    // The grey that just fails on white, and the one that just reads.
    EXPECT_LT(contrastRatio({119, 119, 119}, {255, 255, 255}), kReadableContrast);
    EXPECT_GE(contrastRatio({118, 118, 118}, {255, 255, 255}), kReadableContrast);
}

TEST(ReadableOnTest, KeepsAReadableColourAndMovesAFaintOneJustFarEnough) {
    EXPECT_EQ(readableOn({0, 0, 255}, {240, 240, 240}), (Rgb{0, 0, 255}));
    EXPECT_EQ(readableOn({0, 0, 0}, {240, 240, 240}), (Rgb{0, 0, 0}));
    for (const auto& [preferred, background] :
         std::vector<std::pair<Rgb, Rgb>>{{{0, 0, 255}, {53, 53, 53}},
                                          {{0, 0, 0}, {30, 30, 30}},
                                          {{200, 200, 200}, {240, 240, 240}},
                                          {{128, 128, 128}, {120, 120, 120}}}) {
        const Rgb moved = readableOn(preferred, background);
        EXPECT_GE(contrastRatio(moved, background), kReadableContrast);
        // Just far enough: a little less of the way would not read.
        const Rgb back{(moved.red * 15 + preferred.red) / 16,
                       (moved.green * 15 + preferred.green) / 16,
                       (moved.blue * 15 + preferred.blue) / 16};
        EXPECT_LT(contrastRatio(back, background), kReadableContrast);
    }
}

struct PaletteCase {
    const char* name;
    Rgb base;
    Rgb text;
    int level;
    GridColours colours;
};

class GridColoursTest : public testing::TestWithParam<PaletteCase> {};

TEST_P(GridColoursTest, FromThePalette) {
    const PaletteCase& c = GetParam();
    const GridColours colours = gridColours(c.base, c.text, c.level, identity);
    EXPECT_EQ(colours, c.colours);
    EXPECT_GE(contrastRatio(colours.text, colours.base), kReadableContrast);
    EXPECT_GE(contrastRatio(colours.text, colours.alternate), kReadableContrast);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, GridColoursTest,
    testing::Values(
        // A light palette keeps the brightened row and its text.
        PaletteCase{
            "Light", {239, 239, 239}, {0, 0, 0}, 3, {{239, 239, 239}, {246, 246, 246}, {0, 0, 0}}},
        PaletteCase{"LightGreyFace",
                    {212, 208, 200},
                    {0, 0, 0},
                    3,
                    {{212, 208, 200}, {218, 214, 206}, {0, 0, 0}}},
        PaletteCase{"WhiteHasNoAlternateRow",
                    {255, 255, 255},
                    {0, 0, 0},
                    3,
                    {{255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
        // 53 + 3% of the 202 to white is 59.06.
        PaletteCase{"Dark",
                    {53, 53, 53},
                    {255, 255, 255},
                    3,
                    {{53, 53, 53}, {59, 59, 59}, {255, 255, 255}}},
        // A black face still has a row towards its text.
        PaletteCase{
            "Black", {0, 0, 0}, {255, 255, 255}, 3, {{0, 0, 0}, {8, 8, 8}, {255, 255, 255}}},
        // Level 0 shows nothing yet; the next 2% does.
        PaletteCase{"DarkLevelZero",
                    {53, 53, 53},
                    {255, 255, 255},
                    0,
                    {{53, 53, 53}, {57, 57, 57}, {255, 255, 255}}},
        // A high level stops where the text would no longer read.
        PaletteCase{"DarkHighLevel",
                    {53, 53, 53},
                    {255, 255, 255},
                    INT_MAX,
                    {{53, 53, 53}, {118, 118, 118}, {255, 255, 255}}},
        // Black text on a dark face (a palette that forgot its text) becomes white.
        PaletteCase{"DarkWithBlackText",
                    {40, 40, 40},
                    {0, 0, 0},
                    3,
                    {{40, 40, 40}, {46, 46, 46}, {255, 255, 255}}}),
    [](const testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

struct KeyCase {
    ContrastKey key;
    int level;
    bool alternateRowsOn;
    // Nothing means that the key gives no new level.
    std::optional<int> after;
};

TEST(ContrastAfterKeyTest, Steps) {
    // Raise and Lower move by 2. Raise stops at INT_MAX, where a plain addition would overflow,
    // and Lower needs a result of at least 1: 3 gives 1, but 2 would give 0.
    const std::vector<KeyCase> cases{
        {ContrastKey::Reset, 17, true, 3},
        {ContrastKey::Raise, 3, true, 5},
        {ContrastKey::Raise, INT_MAX - 1, true, INT_MAX},
        {ContrastKey::Lower, 5, true, 3},
        {ContrastKey::Lower, 3, true, 1},
        {ContrastKey::Lower, 2, true, std::nullopt},
        {ContrastKey::Lower, 1, true, std::nullopt},
        {ContrastKey::Lower, -7, true, std::nullopt},
        {ContrastKey::Reset, 17, false, std::nullopt},
        {ContrastKey::Raise, 3, false, std::nullopt},
        {ContrastKey::Lower, 5, false, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(contrastAfterKey(c.key, c.level, c.alternateRowsOn), c.after)
            << static_cast<int>(c.key) << " from " << c.level << " on=" << c.alternateRowsOn;
    }
}

}  // namespace
}  // namespace qd
