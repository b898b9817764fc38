#pragma once

#include <array>

#include "core/settings/winfont.h"

namespace cantrix {

// Zooming the song page: every font of the page scaled together, in percent
// of the sizes the user chose. The zoom changes only how the page is drawn:
// the chosen styles, saved files, printing and the clipboard keep the
// unscaled fonts.

inline constexpr int kMinPageZoom = 50;
inline constexpr int kMaxPageZoom = 400;
inline constexpr int kDefaultPageZoom = 100;  // Ctrl+0, "actual size"

// The levels Ctrl+Plus and Ctrl+Minus move between, one at a time; a wheel
// notch with Ctrl moves one level too.
inline constexpr std::array<int, 14> kPageZoomLevels = {50,  67,  75,  80,  90,  100, 110,
                                                        125, 150, 175, 200, 250, 300, 400};
static_assert(kPageZoomLevels.front() == kMinPageZoom && kPageZoomLevels.back() == kMaxPageZoom);

// `percent` brought into kMinPageZoom..kMaxPageZoom.
int ClampPageZoom(int percent);

// The zoom `steps` levels away from `percent`: positive steps zoom in,
// negative out. A zoom between two levels (one read from the settings, say)
// counts its first step to the neighbouring level in that direction. The
// result stays within the first and the last level.
int StepPageZoom(int percent, int steps);

// Turns wheel rotation into zoom steps. Wheels report rotation in eighths of
// a degree, 120 to a notch; a high-resolution wheel or a touchpad sends
// smaller parts of a notch, which add up until they make a whole one. A turn
// in the other direction drops what was left over from the last one.
class WheelZoomSteps {
public:
    static constexpr int kNotch = 120;

    // The whole steps that `angleDelta` (the wheel's vertical delta: positive
    // away from the user, which zooms in) completes, with what it leaves kept.
    int take(int angleDelta);
    // Forgets the part of a notch kept (when Ctrl is let go, say).
    void reset() { pending_ = 0; }
    int pending() const { return pending_; }

private:
    int pending_ = 0;
};

// A page font drawn at `percent`: its pixel height scaled, rounded to the
// nearest pixel (halves away from zero), keeping its sign (a negative height
// is the character height, a positive one the cell height) and never below
// one pixel. A height of 0 means the view's default size: with
// `defaultPixels` (that size in pixels) above 0 it becomes that size scaled,
// as a character height; otherwise it stays 0. At 100 % the font is
// returned as it is. Everything but the height is kept.
WinFont ScaledPageFont(const WinFont& font, int percent, int defaultPixels = 0);

// A size in points drawn at `percent`: rounded to the nearest point, never
// below 1 point.
int ScaledPoints(int points, int percent);

}  // namespace cantrix
