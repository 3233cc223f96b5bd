/*
 * Checks the arithmetic that sizes and places windows: the form's scale, the smallest size, the
 * size at first start, the place restored from an earlier run, and a second window set beside the
 * main one. The functions take plain numbers and boxes and return values, so no window is opened.
 * Most tests walk a table of named cases and compare whole sizes or boxes, which the two printers
 * below turn into readable failure messages.
 */
#include "selection/window_geometry.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace qd {

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of the type;
// inside the unnamed namespace it would not be found.
void PrintTo(const Extent& e, std::ostream* out) {
    *out << e.width << 'x' << e.height;
}

void PrintTo(const Box& b, std::ostream* out) {
    *out << b.width << 'x' << b.height << '+' << b.x << '+' << b.y;
}

namespace {

constexpr Box kScreen{0, 0, 1280, 900};

TEST(FormScaleTest, GrowsWithTheWiderMeasureAndNeverShrinks) {
    EXPECT_DOUBLE_EQ(formScale(6.0, 13.0), 1.0);
    EXPECT_DOUBLE_EQ(formScale(4.0, 10.0), 1.0);   // a small face keeps the design
    EXPECT_DOUBLE_EQ(formScale(12.0, 13.0), 2.0);  // a wide face
    EXPECT_DOUBLE_EQ(formScale(6.0, 26.0), 2.0);   // a tall one
    // The ratios are 9/6 = 1.5 and 26/13 = 2, and the larger one wins; they are neither averaged
    // nor multiplied.
    EXPECT_DOUBLE_EQ(formScale(9.0, 26.0), 2.0);
}

TEST(MinimumSizeTest, TheWiderRowAndEverythingStackedBelowTheGridWithinTheScreen) {
    EXPECT_EQ(minimumSize({400, 450, 55, 100}, kScreen), (Extent{450, 155}));
    EXPECT_EQ(minimumSize({500, 450, 55, 100}, kScreen), (Extent{500, 155}));
    // Unbounded this would be 750 by 55 + 100 = 155; the 640x120 screen cuts both measures.
    EXPECT_EQ(minimumSize({750, 450, 55, 100}, {0, 0, 640, 120}), (Extent{640, 120}));
}

struct FirstStartCase {
    const char* name;
    Extent design;
    Extent minimum;
    int columnsWidth;
    Box available;
    Extent size;
};

TEST(FirstStartSizeTest, Cases) {
    // Each measure takes the largest demand first and the screen's bound last. In the final case
    // the width demands 900 and the height 400, yet 640x300 comes out, below the minimum too.
    const std::vector<FirstStartCase> cases{
        {"columns wider than the design", {614, 344}, {450, 200}, 900, kScreen, {900, 344}},
        {"columns narrower keep the design", {614, 344}, {450, 200}, 500, kScreen, {614, 344}},
        {"the minimum rules a small design", {614, 344}, {700, 400}, 500, kScreen, {700, 400}},
        {"a small screen bounds it", {614, 344}, {450, 200}, 900, {0, 0, 640, 300}, {640, 300}},
        {"the screen over the minimum", {614, 344}, {700, 400}, 900, {0, 0, 640, 300}, {640, 300}},
    };
    for (const FirstStartCase& c : cases) {
        EXPECT_EQ(firstStartSize(c.design, c.minimum, c.columnsWidth, c.available), c.size)
            << c.name;
    }
}

struct RestoreCase {
    const char* name;
    Box saved;
    std::optional<Box> restored;
};

TEST(RestoredPlaceTest, OnlyOntoAScreenThatExists) {
    // Two screens side by side, the right one smaller and lower.
    const std::vector<Box> screens{kScreen, {1280, 100, 1024, 700}};
    const Extent minimum{450, 200};
    // The saved box goes to the screen it overlaps most. At x 1200 and 600 wide it has 80 pixels
    // on the first screen and 520 on the second, so x becomes 1280.
    const std::vector<RestoreCase> cases{
        {"as it was", {100, 50, 800, 500}, Box{100, 50, 800, 500}},
        {"on the second screen", {1400, 200, 600, 400}, Box{1400, 200, 600, 400}},
        {"mostly on the second screen: moved inside it",
         {1200, 150, 600, 400},
         Box{1280, 150, 600, 400}},
        {"larger than its screen: shrunk to it", {1300, 120, 2000, 900}, Box{1280, 100, 1024, 700}},
        {"below the minimum: grown", {10, 10, 100, 50}, Box{10, 10, 450, 200}},
        {"partly off the bottom: moved up", {100, 700, 800, 500}, Box{100, 400, 800, 500}},
        {"on a screen no longer there", {3000, 100, 800, 500}, std::nullopt},
        {"in the gap above the lower screen", {1400, 0, 300, 90}, std::nullopt},
    };
    for (const RestoreCase& c : cases) {
        EXPECT_EQ(restoredPlace(c.saved, minimum, screens), c.restored) << c.name;
    }
    // With no screens there is nothing to fit the box to, so even a good place gives nothing.
    EXPECT_EQ(restoredPlace({100, 50, 800, 500}, minimum, {}), std::nullopt);
}

struct BesideCase {
    const char* name;
    Box main;
    Extent size;
    Box placed;
};

TEST(PlaceBesideTest, RightThenLeftThenInsideTheScreen) {
    // On the 1280 wide screen the right side is tried first: 0 + 614 + 600 = 1214 fits. From x 600
    // it would end at 1714, so the left is taken, 600 - 500 = 100. With neither side free, x is
    // 1280 - 600 = 680.
    const std::vector<BesideCase> cases{
        {"right of it", {0, 100, 614, 344}, {600, 400}, {614, 100, 600, 400}},
        {"left of it", {600, 100, 614, 344}, {500, 400}, {100, 100, 500, 400}},
        {"no room either side: at the right edge",
         {300, 100, 700, 344},
         {600, 400},
         {680, 100, 600, 400}},
        {"level with its top, yet inside", {0, 700, 614, 344}, {600, 400}, {614, 500, 600, 400}},
        {"larger than the screen: shrunk", {0, 0, 614, 344}, {1520, 840}, {0, 0, 1280, 840}},
    };
    for (const BesideCase& c : cases) {
        EXPECT_EQ(placeBeside(c.main, c.size, kScreen), c.placed) << c.name;
    }
}

}  // namespace
}  // namespace qd
