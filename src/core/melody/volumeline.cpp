/*
 * Finds the line for the volume slider by name, then reads its controls through the mixer, leaving
 * line, source and last read in the caller's state.
 */
#include "core/melody/volumeline.h"

#include "core/melody/stripmath.h"

namespace cantrix {

bool ChooseVolumeLine(AudioMixer& mixer, VolumeLineState& state) {
    state.VolumeLine = 0;
    const std::vector<std::string> names = mixer.destinationNames();
    bool found = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (NamesVolumeLine(names[i])) {
            state.VolumeLine = static_cast<int>(i);
            found = true;
            break;
        }
    }
    // Only `VolumeLine` has been reset by now; the source and the last read keep their earlier
    // values.
    if (!found) {
        return false;
    }
    state.VolumeSource = state.VolumeLine - 1;
    state.volume = mixer.ReadLineVolume(state.VolumeLine, state.VolumeSource);
    if (state.volume.volumeDisabled) {
        // Source 0 is what was just read, so a retry could bring nothing new.
        if (state.VolumeSource == 0) {
            return false;
        }
        state.VolumeSource = 0;
        state.volume = mixer.ReadLineVolume(state.VolumeLine, state.VolumeSource);
        if (state.volume.volumeDisabled) {
            return false;
        }
    }
    return true;
}

}  // namespace cantrix
