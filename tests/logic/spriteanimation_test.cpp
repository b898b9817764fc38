/*
 * Drives SpriteAnimation with scripted random numbers, so that positions and steps can be checked
 * exactly. Start draws a place for the sprite, and each Step draws first for the horizontal and
 * then for the vertical move, so scripted values must be queued in that order. The steps reached
 * carry over into the next draw's range and into a later run. Typing the trigger word is tested
 * apart from the movement, because KeyTyped just reports the word and leaves starting to its
 * caller.
 */
#include "core/shell/spriteanimation.h"

#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

namespace cantrix {
namespace {

// Gives the values a test scripts, and records every range asked for.
class ScriptedRandom : public SpriteRandom {
public:
    explicit ScriptedRandom(std::deque<int> values = {}) : values_(std::move(values)) {}
    void Randomize() override { ++seeds; }
    // Both ends of the range are allowed values. The range is recorded before anything is checked,
    // so it can be inspected even when the scripted value does not fit.
    int Next(int lo, int hi) override {
        ranges.emplace_back(lo, hi);
        EXPECT_LE(lo, hi);
        // Running out of values fails the test but still returns a value in range, because front()
        // on an empty deque is undefined.
        if (values_.empty()) {
            ADD_FAILURE() << "no scripted value left";
            return lo;
        }
        const int v = values_.front();
        values_.pop_front();
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
        return v;
    }
    void push(int v) { values_.push_back(v); }

    // In order of the calls, so after one Step the front is the horizontal range.
    std::vector<std::pair<int, int>> ranges;
    int seeds = 0;

private:
    std::deque<int> values_;
};

// The About window: outer width 560 + 8, client height 281, a 32 x 24 sprite.
constexpr SpriteArea kAbout{568, 281, 32, 24};

// One horizontal step: the state before it, the scripted draw with the range it must be asked for,
// and the state after it.
struct StepCase {
    const char* what;
    SpriteArea area;
    int x, dx;
    bool unmirrored;
    int r;  // the horizontal draw
    std::pair<int, int> range;
    int newX, newDX;
    // What Step returns: true when the picture has to be flipped.
    bool mirror;
};

TEST(SpriteAnimation, HorizontalStep) {
    const SpriteArea narrow{50, 281, 32, 24};  // x from 5 to 13
    // The range ends at 1000 + 100 * dx, and the new step is (r - 500) / 100, cut towards zero: dx
    // 3 and r 1300 give 8. When that end is negative it becomes the lower bound, as -11 gives
    // {-100, 0}. X must stay from 5 to width - 32 - 5, which is 531 for kAbout. A step beyond is
    // reversed, and if that fails too, X stops at the limit with step 0: in the narrow area 10 + 9
    // and 10 - 9 both miss 5 to 13.
    const StepCase cases[] = {
        {"widest draw from rest", kAbout, 100, 0, true, 1000, {0, 1000}, 105, 5, false},
        {"lowest draw from rest", kAbout, 100, 0, false, 0, {0, 1000}, 95, -5, false},
        {"-99 / 100 rounds to 0, not -1", kAbout, 100, 0, true, 401, {0, 1000}, 100, 0, false},
        {"-100 / 100 is -1", kAbout, 100, 0, true, 400, {0, 1000}, 99, -1, true},
        {"99 / 100 rounds to 0", kAbout, 100, 0, false, 599, {0, 1000}, 100, 0, false},
        {"the range grows with the step", kAbout, 100, 3, true, 1300, {0, 1300}, 108, 8, false},
        {"the range shrinks with a negative step",
         kAbout,
         100,
         -7,
         true,
         300,
         {0, 300},
         98,
         -2,
         true},
        {"reversed at the right side", kAbout, 529, 0, true, 1000, {0, 1000}, 524, -5, true},
        {"on the right limit itself", kAbout, 526, 0, true, 1000, {0, 1000}, 531, 5, false},
        {"reversed at the left side", kAbout, 7, 0, false, 0, {0, 1000}, 12, 5, true},
        {"on the left margin itself", kAbout, 10, 0, false, 0, {0, 1000}, 5, -5, false},
        {"even reversed too far: stops at the left margin",
         narrow,
         10,
         4,
         true,
         1400,
         {0, 1400},
         5,
         0,
         true},
        {"even reversed too far: stops at the right limit",
         narrow,
         8,
         -12,
         false,
         -200,
         {-200, 0},
         13,
         0,
         true},
        {"empty range: drawn the other way round",
         kAbout,
         300,
         -11,
         false,
         -100,
         {-100, 0},
         294,
         -6,
         false},
        {"empty range, slowest end", kAbout, 300, -15, false, 0, {-500, 0}, 295, -5, false},
        {"unchanged X keeps a mirrored sprite",
         kAbout,
         100,
         0,
         false,
         500,
         {0, 1000},
         100,
         0,
         false},
        {"unchanged X keeps a stored sprite", kAbout, 100, 0, true, 500, {0, 1000}, 100, 0, false},
        {"turning right restores the stored picture",
         kAbout,
         100,
         -2,
         false,
         800,
         {0, 800},
         103,
         3,
         true},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandom random({c.r, 500});  // the vertical draw keeps still
        SpriteAnimation a(random);
        a.SpriteX = c.x;
        a.SpriteDX = c.dx;
        a.SpriteY = 100;
        a.SpriteUnmirrored = c.unmirrored;
        EXPECT_EQ(a.Step(c.area), c.mirror);
        EXPECT_EQ(a.SpriteX, c.newX);
        EXPECT_EQ(a.SpriteDX, c.newDX);
        // The flag changes exactly when a flip is reported. The way X moved decides, not the
        // stored step: a sprite stopped at a margin has step 0 and may still flip.
        EXPECT_EQ(a.SpriteUnmirrored, c.mirror ? !c.unmirrored : c.unmirrored);
        ASSERT_FALSE(random.ranges.empty());
        EXPECT_EQ(random.ranges.front(), c.range);
        EXPECT_EQ(a.SpriteY, 100);
    }
}

TEST(SpriteAnimation, VerticalStepIsLimitedByTheClientHeightAndNeverMirrors) {
    struct Case {
        int clientHeight, y, dy, r, newY, newDY;
    };
    // Same arithmetic as for X, with 5 and clientHeight - 24 - 5 as limits. At height 281 the
    // lower edge is 252, so 247 + 5 is accepted while 250 + 5 turns back to 245.
    const Case cases[] = {
        {281, 250, 0, 1000, 245, -5},  // 255 > 281 - 24 - 5 = 252
        {281, 247, 0, 1000, 252, 5},  {281, 7, 0, 0, 12, 5},
        {100, 70, 0, 1000, 65, -5},  // 75 > 100 - 24 - 5 = 71
        {40, 8, 4, 1400, 5, 0},      // 17 > 11 and 8 - 9 < 5: stops at the margin
        {281, 100, -3, 0, 95, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.clientHeight << " y " << c.y);
        // The leading 500 is the horizontal draw and gives step 0, so X rests and any change comes
        // from the vertical draw.
        ScriptedRandom random({500, c.r});
        SpriteAnimation a(random);
        a.SpriteX = 100;
        a.SpriteY = c.y;
        a.SpriteDY = c.dy;
        EXPECT_FALSE(a.Step({568, c.clientHeight, 32, 24}));
        EXPECT_EQ(a.SpriteY, c.newY);
        EXPECT_EQ(a.SpriteDY, c.newDY);
        EXPECT_TRUE(a.SpriteUnmirrored);
        EXPECT_EQ(a.SpriteX, 100);
    }
}

TEST(SpriteAnimation, StartPlacesInsideTheMarginsAndKeepsTheSteps) {
    // The lowest and highest draws, each moved in by the margin of 5. The highest, 525 + 5 = 530,
    // stays one short of the 531 that a step may reach.
    for (const auto& [rx, ry, x, y] : {std::tuple{0, 0, 5, 5}, std::tuple{525, 246, 530, 251}}) {
        ScriptedRandom random({rx, ry});
        SpriteAnimation a(random);
        // Values other than the defaults, to show which of them Start resets: the picture goes
        // back to unmirrored, the steps stay.
        a.SpriteDX = 4;
        a.SpriteDY = -3;
        a.SpriteUnmirrored = false;
        a.Start(kAbout);
        EXPECT_EQ(random.seeds, 1);
        // 568 - 32 - 11 and 281 - 24 - 11.
        EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{0, 525}, {0, 246}}));
        EXPECT_EQ(a.SpriteX, x);
        EXPECT_EQ(a.SpriteY, y);
        EXPECT_TRUE(a.SpriteUnmirrored);
        EXPECT_TRUE(a.running);
        EXPECT_EQ(a.SpriteDX, 4);
        EXPECT_EQ(a.SpriteDY, -3);
    }
}

TEST(SpriteAnimation, SecondRunStartsWithTheStepsTheFirstEndedWith) {
    // The first two values place the sprite, the other two give a step of (1000 - 500) / 100 = 5
    // both ways.
    ScriptedRandom random({100, 100, 1000, 1000});
    SpriteAnimation a(random);
    a.Start(kAbout);
    a.Step(kAbout);
    EXPECT_EQ(a.SpriteDX, 5);
    EXPECT_EQ(a.SpriteDY, 5);
    a.Stop();
    EXPECT_FALSE(a.running);
    // The word has 13 letters, so the first twelve must not report it and the "r" below completes
    // it.
    for (char ch : kSpriteTriggerWord.substr(0, 12)) {
        EXPECT_FALSE(a.KeyTyped(std::string_view(&ch, 1)));
    }
    EXPECT_TRUE(a.KeyTyped("r"));
    random.push(200);
    random.push(200);
    a.Start(kAbout);
    // Pushed after Start has taken its two values. With the steps still at 5 the range reaches
    // 1500, and (1500 - 500) / 100 gives 10.
    random.push(1500);
    random.push(500);
    // Drops the ranges of both starts and the first step, so the comparison sees the last step
    // alone.
    random.ranges.clear();
    a.Step(kAbout);
    EXPECT_EQ(random.ranges, (std::vector<std::pair<int, int>>{{0, 1500}, {0, 1500}}));
    EXPECT_EQ(a.SpriteDX, 10);
}

TEST(SpriteAnimation, TriggerWord) {
    struct Case {
        const char* what;
        std::vector<const char*> typed;  // typed one character at a time, in parts
        bool running;
        int startsAt;  // index of the part whose last character starts it, or -1
        const char* keysAfter;
    };
    // The word is found at the end of whatever was typed before it, and completing it empties
    // TypedKeys. Letter case counts, so words with capitals stay in TypedKeys. While the animation
    // runs, the word reports nothing and TypedKeys ends empty.
    const Case cases[] = {
        {"in two parts", {"velvet", "harbour"}, false, 1, ""},
        {"after other keys", {"xq velvetharb", "our"}, false, 1, ""},
        {"in capitals", {"VELVETHARBOUR"}, false, -1, "VELVETHARBOUR"},
        {"one capital letter", {"velvetHarbour"}, false, -1, "velvetHarbour"},
        {"again while running", {"velvetharbour"}, true, -1, ""},
        {"keys after the word are kept", {"velvetharbour", "ab"}, false, 0, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedRandom random;
        SpriteAnimation a(random);
        a.running = c.running;
        int startedAt = -1;
        for (int part = 0; part < static_cast<int>(c.typed.size()); ++part) {
            for (const char* p = c.typed[static_cast<size_t>(part)]; *p != '\0'; ++p) {
                if (a.KeyTyped(std::string_view(p, 1))) {
                    // A case may report the word once at most, and then on the last character of a
                    // part.
                    EXPECT_EQ(startedAt, -1);
                    EXPECT_EQ(p[1], '\0');
                    startedAt = part;
                }
            }
        }
        EXPECT_EQ(startedAt, c.startsAt);
        EXPECT_EQ(a.TypedKeys, c.keysAfter);
        // Completing the word does not set running; that is left to Start.
        EXPECT_EQ(a.running, c.running);
        // Typing draws no random numbers, which is why the script is empty here.
        EXPECT_TRUE(random.ranges.empty());
    }
}

}  // namespace
}  // namespace cantrix
