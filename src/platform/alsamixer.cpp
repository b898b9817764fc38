#include "platform/alsamixer.h"

#include "core/shell/workahead.h"

#include <alsa/asoundlib.h>

#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdarg>
#include <optional>
#include <thread>
#include <utility>

namespace cantrix {

namespace {

// ALSA prints its complaints (no such device, no server) to stderr; a
// missing mixer is simply no mixer here.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// The class holds ALSA handles as untyped pointers; these two casts restore the types for the
// calls below.
snd_mixer_t* Mixer(void* m) {
    return static_cast<snd_mixer_t*>(m);
}
snd_mixer_elem_t* Elem(void* e) {
    return static_cast<snd_mixer_elem_t*>(e);
}

// Inactive elements and those that only capture are left out. An element with a switch but no
// volume still counts.
bool IsPlayback(snd_mixer_elem_t* e) {
    return snd_mixer_selem_is_active(e) &&
           (snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_playback_switch(e));
}

// ALSA calls this from inside snd_mixer_handle_events. The signal is queued, so its receivers run
// after that call has returned and can use the mixer freely. The event mask is ignored.
int ElemCallback(snd_mixer_elem_t* elem, unsigned int) {
    auto* self = static_cast<AlsaMixer*>(snd_mixer_elem_get_callback_private(elem));
    if (self != nullptr) {
        QMetaObject::invokeMethod(self, &AlsaMixer::ControlChange, Qt::QueuedConnection);
    }
    return 0;
}

// The mixer of `device` with its simple elements loaded, or null.
snd_mixer_t* OpenMixer(const std::string& device) {
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0) {
        return nullptr;
    }
    if (snd_mixer_attach(mixer, device.c_str()) < 0 ||
        snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    return mixer;
}

// The mixer being opened ahead: one is while the worker has not been joined.
// The worker writes `opened` and ends; the GUI thread reads it only after
// joining the worker, so the handle passes from one thread to the other once
// and is then used by the GUI thread alone.
struct MixerAhead {
    std::string device;
    std::thread worker;
    snd_mixer_t* opened = nullptr;

    bool waiting() const { return worker.joinable(); }

    // What the worker opened (null when it could not), once it is done.
    snd_mixer_t* take() {
        worker.join();
        return std::exchange(opened, nullptr);
    }

    void drop() {
        if (waiting()) {
            if (snd_mixer_t* mixer = take()) {
                snd_mixer_close(mixer);
            }
        }
    }

    ~MixerAhead() { drop(); }
};

MixerAhead& Ahead() {
    static MixerAhead ahead;
    return ahead;
}

// The mixer opened ahead for `device`, waited for; nothing when none was.
std::optional<snd_mixer_t*> TakeAhead(const std::string& device) {
    MixerAhead& ahead = Ahead();
    if (!ahead.waiting() || ahead.device != device) {
        return std::nullopt;
    }
    return ahead.take();
}

}  // namespace

void OpenAlsaMixerAhead(const std::string& device) {
    MixerAhead& ahead = Ahead();
    if (ahead.waiting()) {
        return;
    }
    snd_lib_error_set_handler(&SilentAlsaError);
    ahead.device = device;
    ahead.worker = StartThreadAhead([&ahead, device] { ahead.opened = OpenMixer(device); });
}

AlsaMixer::AlsaMixer(const std::string& device, QObject* parent) : QObject(parent) {
    // Once no open ahead is under way: ALSA reads the handler as it opens.
    const std::optional<snd_mixer_t*> ahead = TakeAhead(device);
    snd_lib_error_set_handler(&SilentAlsaError);
    snd_mixer_t* mixer = ahead ? *ahead : OpenMixer(device);
    if (mixer == nullptr) {
        return;
    }
    mixer_ = mixer;
    reload();
    const int count = snd_mixer_poll_descriptors_count(mixer);
    if (count > 0) {
        std::vector<pollfd> fds(static_cast<std::size_t>(count));
        const int got = snd_mixer_poll_descriptors(mixer, fds.data(), static_cast<unsigned>(count));
        for (int i = 0; i < got; ++i) {
            auto* notifier = new QSocketNotifier(fds[static_cast<std::size_t>(i)].fd,
                                                 QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, [this] { handleEvents(); });
            notifiers_.push_back(notifier);
        }
    }
}

// Closing the mixer closes the descriptors, so the notifiers stop watching them first. The
// notifiers are children of this object and are deleted later, by the QObject destructor.
AlsaMixer::~AlsaMixer() {
    for (QSocketNotifier* n : notifiers_) {
        n->setEnabled(false);
    }
    if (mixer_ != nullptr) {
        snd_mixer_close(Mixer(mixer_));
    }
}

void AlsaMixer::reload() {
    elements_.clear();
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(Mixer(mixer_)); e != nullptr;
         e = snd_mixer_elem_next(e)) {
        // Each element gets the callback, even one that is not listed as a destination. The stored
        // pointers belong to the mixer and are not freed here.
        snd_mixer_elem_set_callback(e, &ElemCallback);
        snd_mixer_elem_set_callback_private(e, this);
        if (IsPlayback(e)) {
            elements_.push_back(e);
        }
    }
}

void AlsaMixer::handleEvents() {
    if (mixer_ != nullptr && snd_mixer_handle_events(Mixer(mixer_)) < 0) {
        // The server went away: its descriptor would report forever.
        for (QSocketNotifier* n : notifiers_) {
            n->setEnabled(false);
        }
    }
}

// Names come in the order of elements_, so a name's position is the destination number the read
// and write methods take. An element with both a volume and a switch is named for its volume.
std::vector<std::string> AlsaMixer::destinationNames() const {
    std::vector<std::string> names;
    for (void* e : elements_) {
        std::string name = snd_mixer_selem_get_name(Elem(e));
        name +=
            snd_mixer_selem_has_playback_volume(Elem(e)) ? " Playback Volume" : " Playback Switch";
        names.push_back(std::move(name));
    }
    return names;
}

LineVolume AlsaMixer::ReadLineVolume(int destination, int source) {
    LineVolume v;
    if (mixer_ == nullptr || source != -1 || destination < 0 ||
        destination >= static_cast<int>(elements_.size())) {
        return v;  // an element has no source lines
    }
    snd_mixer_elem_t* e = Elem(elements_[static_cast<std::size_t>(destination)]);
    if (snd_mixer_selem_has_playback_volume(e)) {
        long low = 0;
        long high = 0;
        snd_mixer_selem_get_playback_volume_range(e, &low, &high);
        const auto scale = [&](snd_mixer_selem_channel_id_t channel) {
            long raw = low;
            snd_mixer_selem_get_playback_volume(e, channel, &raw);
            // An empty range would divide by zero below.
            if (high <= low) {
                return 0;
            }
            // Adding half the range rounds to the nearest unit: with a range of 0 to 100, a raw 50
            // gives (3276750 + 50) / 100 = 32768. The product is formed in 64 bits, and a raw
            // value above the range is clamped to 65535.
            const long long units =
                (static_cast<long long>(raw - low) * 65535 + (high - low) / 2) / (high - low);
            return static_cast<int>(std::clamp<long long>(units, 0, 65535));
        };
        const bool mono = snd_mixer_selem_is_playback_mono(e) != 0;
        v.left = scale(mono ? SND_MIXER_SCHN_MONO : SND_MIXER_SCHN_FRONT_LEFT);
        v.right = mono ? v.left : scale(SND_MIXER_SCHN_FRONT_RIGHT);
        v.stereo = !mono;
        v.volumeDisabled = false;
    }
    if (snd_mixer_selem_has_playback_switch(e)) {
        int on = 1;
        snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on);
        // ALSA's switch is 1 while sound passes, the reverse of mute. Only the front left channel
        // is asked.
        v.mute = on != 0 ? 0 : 1;
        v.muteDisabled = false;
    }
    return v;
}

// A left or mute of -1 leaves that setting alone, and a right of -1 follows left. A mono element
// takes left for all its channels.
void AlsaMixer::WriteLineVolume(int destination, int source, int left, int right, int mute) {
    if (mixer_ == nullptr || source != -1 || destination < 0 ||
        destination >= static_cast<int>(elements_.size())) {
        return;
    }
    snd_mixer_elem_t* e = Elem(elements_[static_cast<std::size_t>(destination)]);
    bool wrote = false;
    if (left != -1 && snd_mixer_selem_has_playback_volume(e)) {
        long low = 0;
        long high = 0;
        snd_mixer_selem_get_playback_volume_range(e, &low, &high);
        const auto raw = [&](int units) {
            units = std::clamp(units, 0, 65535);
            // The reverse of the scaling in ReadLineVolume, also rounded: 32768 in a range of 0 to
            // 100 gives 3309567 / 65535 = 50, the raw value it was read from.
            return low + static_cast<long>((static_cast<long long>(units) * (high - low) + 32767) /
                                           65535);
        };
        const long l = raw(left);
        const long r = raw(right == -1 ? left : right);
        if (snd_mixer_selem_is_playback_mono(e)) {
            snd_mixer_selem_set_playback_volume_all(e, l);
        } else {
            snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, l);
            snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, r);
        }
        wrote = true;
    }
    if (mute != -1 && snd_mixer_selem_has_playback_switch(e)) {
        snd_mixer_selem_set_playback_switch_all(e, mute == 0 ? 1 : 0);
        wrote = true;
    }
    if (wrote) {
        // The mixer raises no event for its own client's writes; the slider
        // expects one, to place its thumb from the value read back.
        QMetaObject::invokeMethod(this, &AlsaMixer::ControlChange, Qt::QueuedConnection);
    }
}

void ReloadAlsaConfiguration() {
    // A mixer opened ahead was opened with the configuration of then: it is
    // closed (after its open, if that is still under way), and the next
    // AlsaMixer opens afresh.
    Ahead().drop();
    snd_config_update_free_global();
}

}  // namespace cantrix
