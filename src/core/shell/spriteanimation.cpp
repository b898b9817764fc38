/*
 * Moves a sprite about at random once a trigger word has been typed. KeyTyped only reports that
 * the word is complete; the caller then calls Start to place the sprite and Step for each move.
 * Step changes position and speed together and tells the caller when to mirror the picture.
 */
#include "core/shell/spriteanimation.h"

#include <algorithm>
#include <chrono>

namespace cantrix {

void ClockRandom::Randomize() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    generator_.seed(static_cast<std::mt19937::result_type>(now));
}

// Both ends are included, and lo must not exceed hi.
int ClockRandom::Next(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(generator_);
}

bool SpriteAnimation::KeyTyped(std::string_view typed) {
    // Text gathers across calls, so the word may arrive letter by letter. A match clears it even
    // while the sprite is running.
    TypedKeys.append(typed);
    if (TypedKeys.find(kSpriteTriggerWord) == std::string::npos) {
        return false;
    }
    TypedKeys.clear();
    return !running;
}

void SpriteAnimation::Start(const SpriteArea& area) {
    random_.Randomize();
    const int spanX = area.outerWidth - area.spriteWidth - 2 * kSpriteMargin - 1;
    const int spanY = area.clientHeight - area.spriteHeight - 2 * kSpriteMargin - 1;
    // An area too small for the sprite gives a negative span; it counts as 0, which places the
    // sprite at the margin.
    SpriteX = kSpriteMargin + random_.Next(0, std::max(0, spanX));
    SpriteY = kSpriteMargin + random_.Next(0, std::max(0, spanY));
    SpriteUnmirrored = true;
    running = true;
}

int SpriteAnimation::NextStep(int step) {
    // 64 bits: a step grows by at most 5 a tick but is never bounded by
    // the arithmetic itself.
    const std::int64_t top = 100 * static_cast<std::int64_t>(step) + 1000;
    const std::int64_t bound = std::clamp<std::int64_t>(top, -2'000'000'000, 2'000'000'000);
    // Step 0 draws r from 0 to 1000, giving -5 to 5; step -20 draws from -1000 to 0, giving -15 to
    // -5. The ends are swapped for a negative bound to keep them in order.
    const int r = bound >= 0 ? random_.Next(0, static_cast<int>(bound))
                             : random_.Next(static_cast<int>(bound), 0);
    return (r - 500) / 100;  // integer division rounds towards zero
}

void SpriteAnimation::Move(int& position, int& step, int limit) {
    // Bounces first: at 98 with step 5 and limit 100 the step becomes -5. If the reversed step
    // leaves the range too, the sprite stops at the edge.
    if (position + step < kSpriteMargin || position + step > limit) {
        step = -step;
    }
    if (position + step < kSpriteMargin) {
        position = kSpriteMargin;
        step = 0;
    }
    if (position + step > limit) {
        position = limit;
        step = 0;
    }
    position += step;
}

bool SpriteAnimation::Step(const SpriteArea& area) {
    const int oldX = SpriteX;
    SpriteDX = NextStep(SpriteDX);
    Move(SpriteX, SpriteDX, area.outerWidth - area.spriteWidth - kSpriteMargin);
    bool mirror = false;
    // Facing follows the real movement, not the step, so a sprite that stayed put keeps its
    // direction.
    if (SpriteX < oldX && SpriteUnmirrored) {
        SpriteUnmirrored = false;
        mirror = true;
    } else if (SpriteX > oldX && !SpriteUnmirrored) {
        SpriteUnmirrored = true;
        mirror = true;
    }
    SpriteDY = NextStep(SpriteDY);
    Move(SpriteY, SpriteDY, area.clientHeight - area.spriteHeight - kSpriteMargin);
    return mirror;
}

}  // namespace cantrix
