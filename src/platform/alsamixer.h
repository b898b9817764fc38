#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "core/melody/volumeline.h"

class QSocketNotifier;

namespace cantrix {

// The system's mixer through the ALSA mixer API on the "default" device
// (the sound server's mixer on a desktop). Its playback elements are the
// destination lines, named "<element> Playback Volume" ("Master Playback
// Volume"); an element has no source lines. Volumes are mapped to
// 0..65535 and clamped (a server may report more than 100 %). Changes made
// anywhere arrive as `ControlChange` on the GUI thread, the mixer's own
// writes included.
class AlsaMixer : public QObject, public AudioMixer {
    Q_OBJECT
public:
    explicit AlsaMixer(const std::string& device = "default", QObject* parent = nullptr);
    ~AlsaMixer() override;

    bool isOpen() const { return mixer_ != nullptr; }
    std::vector<std::string> destinationNames() const override;
    LineVolume ReadLineVolume(int destination, int source) override;
    void WriteLineVolume(int destination, int source, int left, int right, int mute) override;

signals:
    void ControlChange();

private:
    void handleEvents();
    void reload();

    void* mixer_ = nullptr;        // snd_mixer_t
    std::vector<void*> elements_;  // snd_mixer_elem_t, playback elements in mixer order
    std::vector<QSocketNotifier*> notifiers_;
};

// Opens the mixer of `device` on a thread of its own while the caller goes on
// (connecting to a sound server takes a few milliseconds); the next AlsaMixer
// made for that device takes it, waiting for the open if it is still under
// way. One mixer is opened ahead at a time; a mixer not taken is closed when
// the program ends. From the GUI thread only, and only while nothing changes
// the environment until the mixer is taken: ALSA reads it as it opens.
void OpenAlsaMixerAhead(const std::string& device = "default");

// Makes the next ALSA open read the configuration afresh, so that a sound
// server started since (or gone) is seen. Only while no device is open; a
// mixer opened ahead and not yet taken is closed (once its open is done).
void ReloadAlsaConfiguration();

}  // namespace cantrix
