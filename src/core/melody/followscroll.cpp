/*
 * Turns a play position into a scroll value, and moves a scroll value towards a target in steps
 * that shrink as the distance closes, working in 64 bits so that products and differences of ints
 * do not overflow.
 */
#include "core/melody/followscroll.h"

#include <algorithm>
#include <cstdint>

namespace cantrix {

int FollowScrollTarget(int position, int length, int maximum) {
    if (length <= 0 || maximum <= 0) {
        return 0;
    }
    const std::int64_t share = std::clamp(position, 0, length);
    // Halves round up: neither factor is negative, and their product fits.
    const std::int64_t target = (share * maximum + length / 2) / length;
    return static_cast<int>(std::clamp<std::int64_t>(target, 0, maximum));
}

int FollowScrollStep(int value, int target, int maxStep) {
    const std::int64_t distance = static_cast<std::int64_t>(target) - value;
    if (distance == 0) {
        return value;
    }
    const std::int64_t most = std::max(maxStep, 1);
    // The division drops the fraction, so distances of 1 to 3 give 0 and need the single step
    // below. From 0 to 100 with maxStep 10, the quarter, 25, is cut to 10.
    std::int64_t step = std::clamp<std::int64_t>(distance / 4, -most, most);
    if (step == 0) {
        step = distance > 0 ? 1 : -1;
    }
    return static_cast<int>(value + step);
}

}  // namespace cantrix
