#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cantrix {

// Why a file is not taken as a Standard MIDI File.
enum class MidiReadError {
    None,
    NotMidi,    // no "MThd" header chunk at the start
    BadHeader,  // header chunk too short, or no tracks
    Truncated,  // a chunk or an event runs past the end of the data
    BadEvent,   // running status without a status byte, a data byte >= 128,
                // or a status byte a file may not hold
};

// The player's text for a reading error.
std::string MidiErrorText(MidiReadError error);

// The timing of a Standard MIDI File: its tempo changes and its length in
// ticks, enough to turn the player's ticks into time and back.
class TempoMap {
public:
    struct Change {
        std::uint32_t tick;
        std::uint32_t microsPerQuarter;
    };

    int format = 0;
    int trackCount = 0;
    // Ticks per quarter note; for a SMPTE division, ticks per second.
    int ticksPerQuarter = 0;
    int ticksPerSecond = 0;  // non-zero for a SMPTE division
    // The tick of the last event of the longest track (its end of track).
    std::uint32_t totalTicks = 0;
    // Tempo changes ordered by tick; the first is at tick 0 (120 bpm when
    // the file sets none there).
    std::vector<Change> changes;

    double secondsAt(std::uint32_t tick) const;
    double lengthSeconds() const { return secondsAt(totalTicks); }
    // Time in whole tenths of a second (rounded down).
    int tenthsAt(std::uint32_t tick) const;
    int lengthTenths() const { return tenthsAt(totalTicks); }
    // The first tick at or after `tenths` tenths of a second, at most the
    // total.
    std::uint32_t tickAtTenths(int tenths) const;
};

struct TempoMapResult {
    MidiReadError error = MidiReadError::None;
    TempoMap map;
};

// Reads the header, every track (running status, sysex, meta events) and
// the FF 51 tempo events. Chunks other than "MTrk" are skipped. A track
// ends at its end-of-track event or at its chunk's end.
TempoMapResult ReadTempoMap(std::string_view bytes);

}  // namespace cantrix
