/*
 * Runs two functions against tables of cases: one brightens a base colour by a percentage until
 * the display shows something other than the base, the other turns a key press into a new level.
 * The display is passed in as a callable, so the tests can model one that shows colours exactly,
 * one that coarsens them and one stuck on a single colour. The last two also record or count the
 * questions the walk asks, which shows how it moves and that it ends.
 */
#include "search/contrast.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace qd {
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
