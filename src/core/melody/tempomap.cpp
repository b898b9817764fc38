/*
 * Reads the timing of a Standard MIDI File and converts between ticks, seconds and tenths of a
 * second. ReadTempoMap checks the header and hands each MTrk chunk to ReadTrack, which adds tempo
 * events to one shared list and raises one shared end tick; the list is then sorted and merged
 * into the map's changes. Reading stops at the first error, and the map in the result may then be
 * partly filled. The conversions read the map without changing it.
 */
#include "core/melody/tempomap.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace cantrix {

std::string MidiErrorText(MidiReadError error) {
    switch (error) {
        case MidiReadError::None:
            return {};
        case MidiReadError::NotMidi:
            return "The file is not a Standard MIDI File.";
        case MidiReadError::BadHeader:
            return "The MIDI file has a damaged header.";
        case MidiReadError::Truncated:
            return "The MIDI file is truncated.";
        case MidiReadError::BadEvent:
            return "The MIDI file holds a damaged event.";
    }
    return {};
}

namespace {

constexpr std::uint32_t kDefaultTempo = 500000;  // 120 quarters a minute

// A cursor over borrowed bytes, which must outlive it and the views it hands out. Each read checks
// what is left before moving, so at_ never passes the end and left() cannot wrap. A failed skip or
// take leaves the cursor where it was; a failed varLen may have moved it.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}
    bool atEnd() const { return at_ >= data_.size(); }
    std::size_t left() const { return data_.size() - at_; }
    bool byte(std::uint8_t& out) {
        if (at_ >= data_.size()) {
            return false;
        }
        out = static_cast<std::uint8_t>(data_[at_++]);
        return true;
    }
    bool peek(std::uint8_t& out) const {
        if (at_ >= data_.size()) {
            return false;
        }
        out = static_cast<std::uint8_t>(data_[at_]);
        return true;
    }
    bool skip(std::size_t n) {
        // Comparing with left() instead of adding n to at_ keeps a huge length from the file from
        // overflowing the check.
        if (n > left()) {
            return false;
        }
        at_ += n;
        return true;
    }
    bool take(std::size_t n, std::string_view& out) {
        if (n > left()) {
            return false;
        }
        out = data_.substr(at_, n);
        at_ += n;
        return true;
    }
    bool u32(std::uint32_t& out) {
        std::string_view b;
        if (!take(4, b)) {
            return false;
        }
        // Most significant byte first: 00 00 01 E0 gives 480.
        out = 0;
        for (char c : b) {
            out = (out << 8) | static_cast<std::uint8_t>(c);
        }
        return true;
    }
    // A variable-length quantity of at most four bytes.
    bool varLen(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(b)) {
                return false;
            }
            // Each byte adds seven bits and a clear top bit ends the number: 81 48 gives 1 * 128 +
            // 72 = 200. Four bytes make 28 bits, so the result always fits.
            out = (out << 7) | (b & 0x7Fu);
            if ((b & 0x80u) == 0) {
                return true;
            }
        }
        return true;  // a fifth continuation is taken as the end, as players do
    }

private:
    std::string_view data_;
    std::size_t at_ = 0;
};

// The caller makes sure that at + 1 lies within b; ReadTempoMap does so by refusing headers under
// 6 bytes.
std::uint16_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>((static_cast<std::uint8_t>(b[at]) << 8) |
                                      static_cast<std::uint8_t>(b[at + 1]));
}

// Program change and channel pressure carry one data byte, the other channel messages two.
// ReadTrack asks only for statuses below 0xF0.
int DataBytes(std::uint8_t status) {
    switch (status & 0xF0) {
        case 0xC0:
        case 0xD0:
            return 1;
        default:
            return 2;
    }
}

// Walks one track, each event being a delta time and a message, while keeping the absolute tick
// and the last channel status. It only appends to tempos and only raises endTick, so calls for
// several tracks add up to one list and the latest tick of all. The track ends at its end-of-track
// event or, without one, where its bytes end.
MidiReadError ReadTrack(std::string_view track, std::vector<TempoMap::Change>& tempos,
                        std::uint32_t& endTick) {
    Bytes in(track);
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!in.atEnd()) {
        std::uint32_t delta = 0;
        if (!in.varLen(delta)) {
            return MidiReadError::Truncated;
        }
        // Held at the largest 32-bit value, so the casts below lose nothing and a long track
        // cannot wrap round to an early tick.
        tick = std::min<std::uint64_t>(tick + delta, UINT32_MAX);
        std::uint8_t status = 0;
        if (!in.peek(status)) {
            return MidiReadError::Truncated;
        }
        // A set top bit marks a status byte, which is consumed. Any other byte is already the
        // first data byte of a message that reuses the last channel status, so it is left in place
        // for the reads below.
        if (status & 0x80) {
            in.skip(1);
        } else if (running != 0) {
            status = running;
        } else {
            return MidiReadError::BadEvent;
        }
        if (status == 0xFF) {
            std::uint8_t type = 0;
            std::uint32_t length = 0;
            std::string_view payload;
            // The payload is taken for every type, used or not, so that the cursor lands on the
            // next delta time.
            if (!in.byte(type) || !in.varLen(length) || !in.take(length, payload)) {
                return MidiReadError::Truncated;
            }
            // Raised before the type is looked at, so the time in front of an end-of-track event
            // counts towards the length.
            endTick = std::max(endTick, static_cast<std::uint32_t>(tick));
            // Microseconds per quarter in 24 bits, most significant byte first: 07 A1 20 gives
            // 500000.
            if (type == 0x51 && length == 3) {
                const std::uint32_t micros =
                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(payload[0])) << 16) |
                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(payload[1])) << 8) |
                    static_cast<std::uint8_t>(payload[2]);
                tempos.push_back({static_cast<std::uint32_t>(tick), micros});
            } else if (type == 0x2F) {
                return MidiReadError::None;
            }
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length = 0;
            if (!in.varLen(length) || !in.skip(length)) {
                return MidiReadError::Truncated;
            }
            endTick = std::max(endTick, static_cast<std::uint32_t>(tick));
        } else if (status >= 0xF0) {
            return MidiReadError::BadEvent;
        } else {
            // Only channel messages are remembered here; meta and system exclusive events leave
            // the running status as it was.
            running = status;
            for (int i = 0; i < DataBytes(status); ++i) {
                std::uint8_t data = 0;
                if (!in.byte(data)) {
                    return MidiReadError::Truncated;
                }
                if (data & 0x80) {
                    return MidiReadError::BadEvent;
                }
            }
            endTick = std::max(endTick, static_cast<std::uint32_t>(tick));
        }
    }
    return MidiReadError::None;
}

}  // namespace

TempoMapResult ReadTempoMap(std::string_view bytes) {
    TempoMapResult result;
    TempoMap& map = result.map;
    Bytes in(bytes);
    std::string_view id;
    if (!in.take(4, id) || id != "MThd") {
        result.error = MidiReadError::NotMidi;
        return result;
    }
    std::uint32_t headerLength = 0;
    std::string_view header;
    if (!in.u32(headerLength)) {
        result.error = MidiReadError::Truncated;
        return result;
    }
    // The three 16-bit fields need 6 bytes. A longer header is taken whole and its extra bytes are
    // ignored.
    if (headerLength < 6) {
        result.error = MidiReadError::BadHeader;
        return result;
    }
    if (!in.take(headerLength, header)) {
        result.error = MidiReadError::Truncated;
        return result;
    }
    map.format = U16(header, 0);
    map.trackCount = U16(header, 2);
    const std::uint16_t division = U16(header, 4);
    // With the top bit set, the high byte is the negated frame rate and the low byte the ticks per
    // frame: 0xE728 gives 256 - 231 = 25 frames of 40 ticks, so 1000 ticks a second.
    if (division & 0x8000u) {
        const int framesPerSecond = 256 - (division >> 8);
        map.ticksPerSecond = framesPerSecond * (division & 0xFF);
    } else {
        map.ticksPerQuarter = division;
    }
    // A division without ticks would leave the conversions no time base to divide by.
    if (map.trackCount == 0 || (map.ticksPerQuarter == 0 && map.ticksPerSecond == 0)) {
        result.error = MidiReadError::BadHeader;
        return result;
    }
    std::vector<TempoMap::Change> tempos;
    int tracks = 0;
    // Only MTrk chunks count; others are passed over by their length. Each turn consumes at least
    // 8 bytes or returns, so the loop ends even when fewer tracks follow than the header promises.
    while (tracks < map.trackCount) {
        std::uint32_t length = 0;
        std::string_view body;
        if (!in.take(4, id) || !in.u32(length)) {
            result.error = MidiReadError::Truncated;
            return result;
        }
        if (!in.take(length, body)) {
            result.error = MidiReadError::Truncated;
            return result;
        }
        if (id != "MTrk") {
            continue;
        }
        ++tracks;
        const MidiReadError error = ReadTrack(body, tempos, map.totalTicks);
        if (error != MidiReadError::None) {
            result.error = error;
            return result;
        }
    }
    // Tempo events of all tracks make one map; at equal ticks the later
    // one read counts.
    std::stable_sort(
        tempos.begin(), tempos.end(),
        [](const TempoMap::Change& a, const TempoMap::Change& b) { return a.tick < b.tick; });
    // This first entry makes back() valid and gives every tick a tempo. A tempo event at tick 0
    // replaces it, and since the input is sorted the ticks in changes rise strictly.
    map.changes.push_back({0, kDefaultTempo});
    for (const TempoMap::Change& c : tempos) {
        if (c.tick == map.changes.back().tick) {
            map.changes.back().microsPerQuarter = c.microsPerQuarter;
        } else {
            map.changes.push_back(c);
        }
    }
    return result;
}

double TempoMap::secondsAt(std::uint32_t tick) const {
    // With a fixed number of ticks a second, tempo changes play no part.
    if (ticksPerSecond > 0) {
        return static_cast<double>(tick) / ticksPerSecond;
    }
    if (ticksPerQuarter <= 0) {
        return 0.0;
    }
    double micros = 0.0;
    // Adds up the stretches between changes, each at its own tempo, the last one cut off at
    // `tick`. With 480 ticks a quarter, 500000 from tick 0 and 250000 from 960, tick 1440 gives
    // 1000000 + 250000 microseconds, 1.25 seconds.
    for (std::size_t i = 0; i < changes.size() && changes[i].tick < tick; ++i) {
        const std::uint32_t end =
            i + 1 < changes.size() ? std::min(changes[i + 1].tick, tick) : tick;
        micros += static_cast<double>(end - changes[i].tick) * changes[i].microsPerQuarter /
                  ticksPerQuarter;
    }
    return micros / 1e6;
}

int TempoMap::tenthsAt(std::uint32_t tick) const {
    // The small addition keeps a time that floating point puts just under a whole tenth from
    // falling to the one before. The bound is checked before the cast, as converting a double too
    // large for int is undefined.
    const double tenths = std::floor(secondsAt(tick) * 10.0 + 1e-9);
    return tenths >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(tenths);
}

std::uint32_t TempoMap::tickAtTenths(int tenths) const {
    if (tenths <= 0) {
        return 0;
    }
    const double seconds = tenths / 10.0;
    if (seconds >= lengthSeconds()) {
        return totalTicks;
    }
    // Binary search over ticks: the time grows with the tick.
    std::uint32_t low = 0;
    // Narrows down to the smallest tick whose time reaches `seconds`, the tolerance absorbing
    // rounding errors. At 480 ticks a quarter and 500000 microseconds, one tenth gives tick 96.
    // The midpoint is taken from the difference because low + high could exceed 32 bits.
    std::uint32_t high = totalTicks;
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (secondsAt(mid) + 1e-12 < seconds) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

}  // namespace cantrix
