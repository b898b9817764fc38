/*
 * Computes zoom levels and the font sizes that go with them. StepPageZoom walks the sorted level
 * table, WheelZoomSteps turns wheel rotation into step counts, and the two scaling functions share
 * ScaleMagnitude, which clamps the percentage itself, so callers may pass any value.
 */
#include "core/library/pagezoom.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace cantrix {

namespace {

// value * percent / 100, rounded half away from zero, magnitude 1 to INT_MAX
// (or 0 for a value of 0).
int ScaleMagnitude(int value, int percent) {
    if (value == 0) {
        return 0;
    }
    const bool negative = value < 0;
    // Widened before negating, because -INT_MIN does not fit in an int. The sign is put back at
    // the end, so -13 at 150 % becomes (1950 + 50) / 100 = 20 and then -20.
    const std::int64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
    std::int64_t scaled = (magnitude * ClampPageZoom(percent) + 50) / 100;
    scaled = std::clamp<std::int64_t>(scaled, 1, INT_MAX);
    return static_cast<int>(negative ? -scaled : scaled);
}

}  // namespace

int ClampPageZoom(int percent) {
    return std::clamp(percent, kMinPageZoom, kMaxPageZoom);
}

int StepPageZoom(int percent, int steps) {
    int zoom = ClampPageZoom(percent);
    for (; steps > 0; --steps) {
        // The first level strictly above: 100 and 105 both go to 110.
        const auto* next = std::upper_bound(kPageZoomLevels.begin(), kPageZoomLevels.end(), zoom);
        if (next == kPageZoomLevels.end()) {
            return kMaxPageZoom;
        }
        zoom = *next;
    }
    for (; steps < 0; ++steps) {
        // The first level not below, then the one before it: 105 goes to 100, and 100 to 90.
        const auto* atOrAbove =
            std::lower_bound(kPageZoomLevels.begin(), kPageZoomLevels.end(), zoom);
        if (atOrAbove == kPageZoomLevels.begin()) {
            return kMinPageZoom;
        }
        zoom = *(atOrAbove - 1);
    }
    return zoom;
}

int WheelZoomSteps::take(int angleDelta) {
    if ((angleDelta > 0 && pending_ < 0) || (angleDelta < 0 && pending_ > 0)) {
        pending_ = 0;
    }
    // Kept within one notch either way, so the sum cannot overflow.
    const std::int64_t sum = static_cast<std::int64_t>(pending_) + angleDelta;
    const std::int64_t steps = sum / kNotch;
    // The remainder keeps its sign: 100 kept plus 50 makes one step and leaves 30. A following -20
    // drops that 30 and leaves -20.
    pending_ = static_cast<int>(sum - steps * kNotch);
    return static_cast<int>(std::clamp<std::int64_t>(steps, INT_MIN, INT_MAX));
}

WinFont ScaledPageFont(const WinFont& font, int percent, int defaultPixels) {
    WinFont scaled = font;
    if (percent == kDefaultPageZoom) {
        return scaled;
    }
    if (font.height == 0) {
        if (defaultPixels > 0) {
            scaled.height = -ScaleMagnitude(defaultPixels, percent);
        }
        return scaled;
    }
    scaled.height = ScaleMagnitude(font.height, percent);
    return scaled;
}

int ScaledPoints(int points, int percent) {
    // ScaleMagnitude gives 0 for 0 and a negative result for negative points; both are raised to
    // 1.
    return std::max(ScaleMagnitude(points, percent), 1);
}

}  // namespace cantrix
