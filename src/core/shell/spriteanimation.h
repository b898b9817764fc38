#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace cantrix {

// The word that, typed into the About window, lets the sprite loose.
inline constexpr std::string_view kSpriteTriggerWord = "velvetharbour";
// The sprite keeps this distance from every side of its area.
inline constexpr int kSpriteMargin = 5;

// Where the sprite may move: the window's outer width and client height
// (the limits of the two directions) and the sprite's size.
struct SpriteArea {
    int outerWidth = 0;
    int clientHeight = 0;
    int spriteWidth = 32;
    int spriteHeight = 24;
};

// The random numbers of the animation.
class SpriteRandom {
public:
    virtual ~SpriteRandom() = default;
    // Seeds the generator from the clock.
    virtual void Randomize() {}
    // A uniform integer from lo to hi, both included; lo <= hi.
    virtual int Next(int lo, int hi) = 0;
};

// The program's own generator: seeded from the clock at each start.
class ClockRandom : public SpriteRandom {
public:
    void Randomize() override;
    int Next(int lo, int hi) override;

private:
    std::mt19937 generator_;
};

// The hidden animation of the About window: the typed keys, the sprite's
// place, step and orientation. It draws nothing; the window draws the
// sprite where this puts it.
class SpriteAnimation {
public:
    // `random` must outlive the animation.
    explicit SpriteAnimation(SpriteRandom& random) : random_(random) {}

    // A typed character (its bytes). True when the trigger word has just
    // been completed while the animation is idle: the caller then loads the
    // sprite and calls Start. A completed word clears TypedKeys either way.
    bool KeyTyped(std::string_view typed);

    // Seeds the generator, places the sprite at random inside the margins,
    // in its stored orientation, and marks the animation running. The steps
    // are kept from the run before.
    void Start(const SpriteArea& area);

    // One tick: a new horizontal step, reversal or a stop at the sides, the
    // same vertically. True when the sprite's picture is to be mirrored
    // (SpriteUnmirrored has then been toggled).
    bool Step(const SpriteArea& area);

    void Stop() { running = false; }

    // The step that follows `step`: (r - 500) / 100 rounded towards zero, r
    // uniform from 0 to 100 x step + 1000. Below a step of -10 that range is
    // empty and r is drawn from 100 x step + 1000 to 0 instead, so the
    // sprite keeps moving the same way, slowing by up to 5 pixels a tick.
    int NextStep(int step);

    std::string TypedKeys;  // characters typed since the word last matched
    int SpriteX = 0;        // the sprite's top-left corner in client pixels
    int SpriteY = 0;
    int SpriteDX = 0;  // the step per tick, kept from one run to the next
    int SpriteDY = 0;
    bool SpriteUnmirrored = true;  // the picture faces the way it is stored
    bool running = false;

private:
    // Steps 3 to 7 of a tick for one direction, between the margin and `limit`.
    static void Move(int& position, int& step, int limit);

    SpriteRandom& random_;
};

}  // namespace cantrix
