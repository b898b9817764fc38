/*
 * Checks the arithmetic behind page zoom: moving a percentage along the fixed levels, turning
 * wheel deltas into whole steps, and scaling a font height or point size. Tables of inputs and
 * expected results drive most of the checks. WheelZoomSteps carries a remainder from one take to
 * the next, so every case gets a fresh one and feeds it its deltas in order.
 */
#include "core/library/pagezoom.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace cantrix {
namespace {

// A percentage outside the limits is clamped before stepping: 20 becomes 50 and one step up gives
// 67; 1000 becomes 400 and one step down gives 300. Step counts as large as INT_MAX must stop at
// the last level without overflowing.
TEST(PageZoom, StepsBetweenTheLevels) {
    struct Case {
        int percent;
        int steps;
        int expected;
    };
    const Case cases[] = {
        {100, 1, 110},
        {100, -1, 90},
        {100, 0, 100},
        {90, 1, 100},
        {400, 1, 400},
        {50, -1, 50},
        {300, 1, 400},
        {67, -1, 50},
        {100, 3, 150},
        {100, -5, 50},
        {100, 100, 400},
        {100, -100, 50},
        // Between two levels (read from the settings): the first step goes
        // to the neighbouring level.
        {133, 1, 150},
        {133, -1, 125},
        {101, -1, 100},
        {399, 1, 400},
        // Outside the limits: brought in first.
        {20, 1, 67},
        {1000, -1, 300},
        {20, 0, 50},
        {INT_MIN, -1, 50},
        {INT_MAX, INT_MAX, 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StepPageZoom(c.percent, c.steps), c.expected) << c.percent << " " << c.steps;
    }
}

// Ctrl+Plus from the smallest zoom visits every level once, up to the
// largest; Ctrl+Minus walks them back.
TEST(PageZoom, PlusAndMinusWalkEveryLevel) {
    std::vector<int> up = {kMinPageZoom};
    while (up.back() != kMaxPageZoom) {
        up.push_back(StepPageZoom(up.back(), 1));
        // Ends the test if a step stands still or goes back; the loop would otherwise never reach
        // the largest level.
        ASSERT_LE(up.size(), kPageZoomLevels.size());
    }
    EXPECT_EQ(up, std::vector<int>(kPageZoomLevels.begin(), kPageZoomLevels.end()));
    std::vector<int> down = {kMaxPageZoom};
    while (down.back() != kMinPageZoom) {
        down.push_back(StepPageZoom(down.back(), -1));
        ASSERT_LE(down.size(), kPageZoomLevels.size());
    }
    EXPECT_EQ(down, std::vector<int>(kPageZoomLevels.rbegin(), kPageZoomLevels.rend()));
}

TEST(PageZoom, WheelNotchesAndTheirParts) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        std::vector<int> steps;
        int pending;
    };
    // A notch is 120 units. With 150 then 90, the first take gives one step and keeps 30, and 30 +
    // 90 gives the second. With 100, -30, -90 the change of sign drops the 100, so -30 and -90
    // make one step out.
    const Case cases[] = {
        {"a notch away zooms in", {120}, {1}, 0},
        {"a notch towards zooms out", {-120}, {-1}, 0},
        {"two notches at once", {240}, {2}, 0},
        {"parts of a notch add up", {40, 40, 40, 40}, {0, 0, 1, 0}, 40},
        {"the rest of a notch is kept", {150, 90}, {1, 1}, 0},
        {"a turn back drops what was kept", {100, -30, -90}, {0, 0, -1}, 0},
        {"a small turn back stays pending", {100, -30}, {0, 0}, -30},
        {"nothing", {0}, {0}, 0},
        {"the largest deltas", {INT_MAX, INT_MIN}, {INT_MAX / 120, INT_MIN / 120}, INT_MIN % 120},
    };
    for (const Case& c : cases) {
        WheelZoomSteps wheel;
        std::vector<int> steps;
        for (int d : c.deltas) {
            steps.push_back(wheel.take(d));
        }
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_EQ(wheel.pending(), c.pending) << c.name;
    }
    // Without the reset, 100 + 100 would pass 120 and give a step.
    WheelZoomSteps wheel;
    wheel.take(100);
    wheel.reset();
    EXPECT_EQ(wheel.take(100), 0);
}

TEST(PageZoom, ScalesTheFontHeightOnly) {
    struct Case {
        int height;
        int percent;
        int expected;
    };
    const Case cases[] = {
        {-13, 100, -13},
        {-13, 150, -20},  // 19.5 rounds away from zero
        {-13, 50, -7},
        {-16, 400, -64},
        {-16, 67, -11},
        {20, 150, 30},
        {1, 50, 1},
        {-1, 50, -1},  // never below one pixel
        {-3, 50, -2},
        {INT_MIN, 400, -INT_MAX},  // kept within int
        {INT_MAX, 400, INT_MAX},
        {-13, 1000, -52},  // the zoom is clamped
        {-13, 10, -7},
    };
    for (const Case& c : cases) {
        // The other fields are filled in so that comparing whole fonts also shows a change to any
        // of them.
        WinFont font;
        font.name = "Arial";
        font.height = c.height;
        font.bold = true;
        font.color = RgbColor(1, 2, 3);
        font.charset = kRussianCharset;
        WinFont expected = font;
        expected.height = c.expected;
        EXPECT_EQ(ScaledPageFont(font, c.percent), expected) << c.height << " " << c.percent;
    }
}

TEST(PageZoom, DefaultHeightAndPoints) {
    WinFont font;
    font.height = 0;
    EXPECT_EQ(ScaledPageFont(font, 200).height, 0);
    // Height 0 has nothing to scale, so the third argument stands in for it: 12 at 200 % is 24,
    // returned as a negative height.
    EXPECT_EQ(ScaledPageFont(font, 200, 12).height, -24);
    EXPECT_EQ(ScaledPageFont(font, 100, 12).height, 0);  // at 100 % nothing changes

    // 10 points at 150 %: the height's points follow.
    font.setSize(10);
    EXPECT_EQ(ScaledPageFont(font, 150).size(), 15);
    EXPECT_EQ(ScaledPoints(10, 150), 15);
    EXPECT_EQ(ScaledPoints(9, 75), 7);  // 6.75
    EXPECT_EQ(ScaledPoints(1, 50), 1);
    // Zero and negative sizes also end at the minimum of one point.
    EXPECT_EQ(ScaledPoints(0, 200), 1);
    EXPECT_EQ(ScaledPoints(-5, 200), 1);
}

}  // namespace
}  // namespace cantrix
