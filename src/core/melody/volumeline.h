#pragma once

#include <string>
#include <vector>

namespace cantrix {

// What one read of a mixer line gives. Before looking, a read sets these
// defaults: no volume (-1), no mute control (-1), volume and mute disabled.
struct LineVolume {
    int left = -1;   // 0..65535, -1 without volume control
    int right = -1;  // equal to `left` for a one-channel control
    int mute = -1;   // 0 off, 1 on, -1 without mute control
    bool stereo = false;
    bool volumeDisabled = true;
    bool muteDisabled = true;
    bool muteBySelect = false;
};

// The system's audio mixer as destination lines with names, each with its
// own controls and source lines (source -1: the destination itself).
class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    virtual std::vector<std::string> destinationNames() const = 0;
    virtual LineVolume ReadLineVolume(int destination, int source) = 0;
    // Writes the volume unless `left` is -1 (`right` -1 means both get
    // `left`), and the mute state unless `mute` is -1. Failures are silent.
    virtual void WriteLineVolume(int destination, int source, int left, int right, int mute) = 0;
};

// The line the volume slider drives, and its last read.
struct VolumeLineState {
    int VolumeLine = 0;
    int VolumeSource = -1;
    LineVolume volume;
};

// Picks the first destination whose name contains "Volume" (any letter
// case), uses its own controls when it is the first destination and its
// source k - 1 when it is destination k, and reads it; a disabled volume is
// retried once on source 0. False: no usable volume control.
bool ChooseVolumeLine(AudioMixer& mixer, VolumeLineState& state);

}  // namespace cantrix
