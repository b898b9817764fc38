#include "core/melody/followscroll.h"

#include <gtest/gtest.h>

#include <climits>

namespace cantrix {
namespace {

TEST(FollowScroll, TargetIsTheMelodysShareOfTheScrollRange) {
    struct Case {
        int position, length, maximum, target;
    };
    const Case cases[] = {
        {0, 1200, 900, 0},       // the start shows the top
        {600, 1200, 900, 450},   // half played, the middle
        {1200, 1200, 900, 900},  // the end, the end
        {1, 3, 1, 0},            // a third rounds down
        {1, 2, 1, 1},            // a half rounds up
        {-5, 100, 500, 0},       // before the start: the top
        {150, 100, 500, 500},    // past the end: the end
        {50, 0, 500, 0},         // no length
        {50, 100, 0, 0},         // a page that does not scroll
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX / 2, INT_MAX, INT_MAX, INT_MAX / 2},  // no overflow on the way
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FollowScrollTarget(c.position, c.length, c.maximum), c.target)
            << c.position << " of " << c.length << " over " << c.maximum;
    }
}

TEST(FollowScroll, StepsApproachTheTargetSmoothlyAndStopThere) {
    EXPECT_EQ(FollowScrollStep(0, 100, 40), 25);   // a quarter of the way
    EXPECT_EQ(FollowScrollStep(0, 1000, 40), 40);  // at most the largest step
    EXPECT_EQ(FollowScrollStep(100, 0, 40), 75);   // backwards too
    EXPECT_EQ(FollowScrollStep(0, 3, 40), 1);      // at least one
    EXPECT_EQ(FollowScrollStep(5, 4, 40), 4);
    EXPECT_EQ(FollowScrollStep(7, 7, 40), 7);
    EXPECT_EQ(FollowScrollStep(INT_MIN, INT_MAX, INT_MAX), INT_MIN + INT_MAX / 2);  // no overflow
    // From anywhere the target is reached in a bounded number of steps.
    int value = 0;
    int steps = 0;
    while (value != 777 && steps < 1000) {
        value = FollowScrollStep(value, 777, 30);
        ++steps;
    }
    EXPECT_EQ(value, 777);
    EXPECT_LT(steps, 60);
}

}  // namespace
}  // namespace cantrix
