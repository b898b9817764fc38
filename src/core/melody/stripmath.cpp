/*
 * Converts between thumb places in pixels, percentages, play positions and volumes, and formats
 * times for display. The conversions divide through RoundHalfEven, so one rounding rule holds for
 * them. Where the divisor is a slider's range or a melody's length, a value of zero or less is
 * answered with a fixed result before dividing. Seek targets and volumes are clamped to their
 * range, percentages are not.
 */
#include "core/melody/stripmath.h"

#include <algorithm>

namespace cantrix {

std::int64_t RoundHalfEven(std::int64_t num, std::int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    std::int64_t q = num / den;
    std::int64_t r = num % den;
    // C++ division truncates towards zero, so a negative remainder means q is one too high. For -5
    // / 2, q = -2 and r = -1 become -3 and 1; twice r equals den and -3 is odd, so the result is
    // -2.
    if (r < 0) {  // floor division
        --q;
        r += den;
    }
    const std::int64_t twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0))) {
        ++q;
    }
    return q;
}

MinutesSeconds SplitTenths(int tenths) {
    MinutesSeconds t;
    t.minutes = tenths / 600;
    // Tenths left over are dropped: 1925 gives 3 minutes, and the remaining 125 tenths give 12
    // seconds.
    t.seconds = (tenths - t.minutes * 600) / 10;
    return t;
}

std::string TwoDigits(int value) {
    if (value > 9) {
        return std::to_string(value);
    }
    std::string padded(1, '0');
    return padded.append(std::to_string(value));
}

std::string PositionLabel(int playMinutes, int playSeconds, int totalMinutes, int totalSeconds) {
    return TwoDigits(playMinutes) + ":" + TwoDigits(playSeconds) + "/" + TwoDigits(totalMinutes) +
           ":" + TwoDigits(totalSeconds);
}

int SliderGeometry::thumbLeftFor(int percent) const {
    return static_cast<int>(RoundHalfEven(std::int64_t{percent} * range(), 100)) + trackLeft + 1;
}

int SliderGeometry::percentOf(int thumbLeft) const {
    if (range() <= 0) {
        return 0;
    }
    return static_cast<int>(RoundHalfEven(std::int64_t{thumbLeft - trackLeft - 1} * 100, range()));
}

int SeekDragLeft(const SliderGeometry& g, int proposedLeft) {
    const int low = g.trackLeft + 1;
    // For a track at 0 of width 100 and a thumb of 10, thumbLeftFor(100) is 89 and this limit 88.
    // If the track is too short for any travel, the inner max below makes low win.
    const int high = g.trackLeft + g.trackWidth - g.thumbWidth - 2;
    return std::max(low, std::min(proposedLeft, std::max(low, high)));
}

bool SeekAtEndMark(const SliderGeometry& g, int thumbLeft) {
    // The same place as the right limit in SeekDragLeft, so a thumb dragged fully right counts as
    // at the end.
    return thumbLeft >= g.trackLeft + g.trackWidth - g.thumbWidth - 2;
}

int SeekTarget(const SliderGeometry& g, int thumbLeft, int length) {
    if (g.range() <= 0) {
        return 0;
    }
    // At the right drag limit the target stays short of the length: with a range of 88 and a
    // length of 1760, 87 / 88 of it is 1740.
    const std::int64_t target =
        RoundHalfEven(std::int64_t{length} * (thumbLeft - g.trackLeft - 1), g.range());
    return static_cast<int>(std::clamp<std::int64_t>(target, 0, std::max(0, length)));
}

int PlayPercent(int position, int length) {
    if (length <= 0) {
        return 0;
    }
    return static_cast<int>(RoundHalfEven(std::int64_t{position} * 100, length));
}

int VolumeDragLeft(const SliderGeometry& g, int proposedLeft) {
    const int low = g.trackLeft + 1;
    // One pixel further than the seek bar allows, so this thumb does reach the place thumbLeftFor
    // gives for 100 %.
    const int high = g.trackLeft + g.trackWidth - g.thumbWidth - 1;
    return std::max(low, std::min(proposedLeft, std::max(low, high)));
}

int VolumeForThumb(const SliderGeometry& g, int thumbLeft) {
    if (g.range() <= 0) {
        return 65535;
    }
    // Counting from trackLeft makes the rightmost place range + 1 pixels, which the clamp brings
    // back to 65535. The leftmost drag place is one pixel in and so not silent: with a range of 88
    // it gives 745.
    const std::int64_t v = RoundHalfEven(std::int64_t{thumbLeft - g.trackLeft} * 65535, g.range());
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, 65535));
}

int VolumePercent(int volume) {
    return static_cast<int>(RoundHalfEven(std::int64_t{volume} * 100, 65535));
}

bool NamesVolumeLine(std::string_view name) {
    static constexpr std::string_view kWord = "VOLUME";
    if (name.size() < kWord.size()) {
        return false;
    }
    for (std::size_t i = 0; i + kWord.size() <= name.size(); ++i) {
        bool equal = true;
        for (std::size_t k = 0; k < kWord.size() && equal; ++k) {
            char c = name[i + k];
            // Letters are raised by hand, so the result does not depend on the locale.
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            equal = c == kWord[k];
        }
        if (equal) {
            return true;
        }
    }
    return false;
}

}  // namespace cantrix
