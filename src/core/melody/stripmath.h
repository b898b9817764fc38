#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cantrix {

// The arithmetic of the player strip and the volume slider. Every rounding
// goes to the nearest integer, halves to the even neighbour.

// round(num / den) with halves to even; `den` must not be 0.
std::int64_t RoundHalfEven(std::int64_t num, std::int64_t den);

// Minutes and seconds of a time in tenths of a second.
struct MinutesSeconds {
    int minutes = 0;
    int seconds = 0;
};
MinutesSeconds SplitTenths(int tenths);

// "7" -> "07", "42" -> "42", "125" -> "125".
std::string TwoDigits(int value);
// "00:07/03:12".
std::string PositionLabel(int playMinutes, int playSeconds, int totalMinutes, int totalSeconds);

// A track (left edge and width) and the thumb that runs along it.
struct SliderGeometry {
    int trackLeft = 0;
    int trackWidth = 0;
    int thumbWidth = 0;
    // The thumb's travel: track width - thumb width - 2.
    int range() const { return trackWidth - thumbWidth - 2; }
    // The thumb's left edge for `percent` (0 % at left + 1).
    int thumbLeftFor(int percent) const;
    // The percentage of a thumb left edge, measured from left + 1.
    int percentOf(int thumbLeft) const;
};

// Seek bar: dragging limits (the right one a pixel short of 100 %), the
// end mark, and the seek target of a released thumb.
int SeekDragLeft(const SliderGeometry& g, int proposedLeft);
bool SeekAtEndMark(const SliderGeometry& g, int thumbLeft);
int SeekTarget(const SliderGeometry& g, int thumbLeft, int length);
// position / length in percent; 0 for a length of 0.
int PlayPercent(int position, int length);

// Volume slider: dragging limits, the volume of a thumb place (measured from
// the track's left edge, at most 65535) and the percentage of a volume.
int VolumeDragLeft(const SliderGeometry& g, int proposedLeft);
int VolumeForThumb(const SliderGeometry& g, int thumbLeft);
int VolumePercent(int volume);

// Whether a mixer line's name contains "Volume", ASCII letters compared in
// upper case.
bool NamesVolumeLine(std::string_view name);

}  // namespace cantrix
