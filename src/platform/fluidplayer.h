#pragma once

#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "core/melody/tempomap.h"
#include "platform/mediaplayer.h"

namespace cantrix {

// The media player over FluidSynth with a General MIDI SoundFont. FluidSynth
// knows ticks only and reports a stop like an end, so the modes, the times
// (from the file's own tempo map) and the notifications are kept here; a
// timer on the GUI thread watches for the end.
class FluidPlayer : public MediaPlayer {
    Q_OBJECT
public:
    // Where the General MIDI SoundFont is looked for, in order.
    static std::vector<std::string> DefaultSoundFonts();
    // The audio drivers tried, in order: ALSA's default device (the desktop's
    // sound server behind it), PulseAudio itself, then a silent file driver
    // so that the melody still runs where no sound can be made.
    static std::vector<std::string> DefaultDrivers();

    explicit FluidPlayer(QObject* parent = nullptr,
                         std::vector<std::string> soundFonts = DefaultSoundFonts(),
                         std::vector<std::string> drivers = DefaultDrivers());
    ~FluidPlayer() override;

    void setFileName(const QString& path) override;
    bool Open() override;
    void Close() override;
    bool Play() override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    void Seek(int tenths) override;
    Mode mode() const override { return mode_; }
    int Length() const override;
    int Position() const override;
    void NotifyNextCommand() override { notifyNext_ = true; }
    QString errorText() const override { return error_; }

    // The audio driver in use ("" before the first play).
    std::string driverName() const { return driverName_; }

private:
    struct Engine;
    bool startEngine();
    bool openDriver();
    bool startPlayer(std::uint32_t fromTick);
    void dropPlayer();
    std::uint32_t currentTick() const;
    // A command completed: a play it cut short and a requested notification
    // each give one.
    void commandDone(bool cutsPlayShort);
    void postNotify();
    void watchEnd();

    std::vector<std::string> soundFonts_;
    std::vector<std::string> drivers_;
    std::unique_ptr<Engine> engine_;
    std::string driverName_;
    QString fileName_;
    std::string bytes_;
    TempoMap map_;
    Mode mode_ = Mode::NotReady;
    std::uint32_t tick_ = 0;  // the position while not playing
    bool playNotify_ = false;
    bool notifyNext_ = false;
    QString error_;
    QTimer endWatch_;
};

}  // namespace cantrix
