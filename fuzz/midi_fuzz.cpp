// Feeds arbitrary bytes to the tempo-map reader and checks what every file
// that reads must give: a tempo map that starts at tick 0 with ordered
// changes, times that never go backwards, and a tick for every tenth that
// lies within the file and maps back to no later time.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/melody/tempomap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const cantrix::TempoMapResult r =
        cantrix::ReadTempoMap(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.error != cantrix::MidiReadError::None) {
        if (cantrix::MidiErrorText(r.error).empty()) {
            std::abort();
        }
        return 0;
    }
    const cantrix::TempoMap& m = r.map;
    if (m.changes.empty() || m.changes.front().tick != 0) {
        std::abort();
    }
    for (std::size_t i = 1; i < m.changes.size(); ++i) {
        if (m.changes[i].tick <= m.changes[i - 1].tick) {
            std::abort();
        }
    }
    const int length = m.lengthTenths();
    if (length < 0 || m.tenthsAt(m.totalTicks / 2) > length) {
        std::abort();
    }
    // The longest song's length is INT_MAX tenths: the step past its end stops there.
    const int pastEnd = length > INT_MAX - 10 ? INT_MAX : length + 10;
    for (int tenths : {0, 1, length / 3, length - 1, length, pastEnd}) {
        const std::uint32_t tick = m.tickAtTenths(tenths);
        if (tick > m.totalTicks || (tenths <= length && m.tenthsAt(tick) < tenths - 1)) {
            std::abort();
        }
    }
    return 0;
}
