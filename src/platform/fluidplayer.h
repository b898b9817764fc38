#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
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
//
// What takes time is done on a thread of the player's own, the synthesizer
// thread, in the order asked: loading the library and the SoundFont (once,
// on Prepare or the first play), and opening and closing the sound output.
// The output is opened when a play starts from idle and stays open through
// pauses, resumes and seeks, which move within the melody; it is closed when
// the player goes idle (stopped, at the end, closed).
//
// Why the audio thread never runs inside a deleted sequencer: FluidSynth's
// sequencer (its "player") is driven from the audio thread, through a timer
// of the synthesizer that it registers without a lock. So a sequencer is
// created and deleted only on the synthesizer thread, and only while no
// output exists: it is created before the output that starts the audio
// thread, and deleted after deleting that output has joined the audio
// thread. The GUI thread only starts, stops, seeks and reads the position of
// a sequencer, calls that FluidSynth makes safe from any thread, and only
// between the synthesizer thread's word that it is ready and the GUI
// thread's request to close it.
class FluidPlayer : public MediaPlayer {
    Q_OBJECT
public:
    // Where the General MIDI SoundFont is looked for, in order.
    static std::vector<std::string> DefaultSoundFonts();
    // The audio drivers tried, in order: ALSA's default device (the desktop's
    // sound server behind it), PulseAudio itself, then a silent file driver
    // so that the melody still runs where no sound can be made.
    static std::vector<std::string> DefaultDrivers();

    // `beforeLoad`, when given, runs on the synthesizer thread just before
    // the SoundFont is read (tests hold the load there).
    explicit FluidPlayer(QObject* parent = nullptr,
                         std::vector<std::string> soundFonts = DefaultSoundFonts(),
                         std::vector<std::string> drivers = DefaultDrivers(),
                         std::function<void()> beforeLoad = {});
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
    void Prepare() override;

    enum class Readiness { NotLoaded, Loading, Loaded, Failed };
    // How far the SoundFont is.
    Readiness readiness() const { return readiness_; }
    // The audio driver of the open output ("" while none is open).
    std::string driverName() const { return outputReady_ ? driverName_ : std::string(); }
    // Outputs opened so far, and whether one is open (or opening).
    int outputsOpened() const { return outputsOpened_; }
    bool outputOpen() const { return outputWanted_; }

signals:
    // The SoundFont has been loaded, or could not be.
    void Prepared();
    // An output asked for is open and sounding (or has failed).
    void OutputReady();

private:
    class SynthThread;
    struct Engine;

    void loadDone(bool ok, const QString& error);
    void outputDone(std::uint64_t generation, void* sequencer, const std::string& driver,
                    const QString& error);
    void openOutput();
    void closeOutput();
    void startSounding();
    void failPlay(const QString& error);
    std::uint32_t currentTick() const;
    // A command completed: a play it cut short and a requested notification
    // each give one.
    void commandDone(bool cutsPlayShort);
    void postNotify();
    void watchEnd();

    std::vector<std::string> soundFonts_;
    std::vector<std::string> drivers_;
    std::function<void()> beforeLoad_;
    std::unique_ptr<SynthThread> thread_;
    Readiness readiness_ = Readiness::NotLoaded;
    QString loadError_;

    // The output: asked for (and not yet closed again), its generation, and
    // once the synthesizer thread says it is open, its sequencer.
    bool outputWanted_ = false;
    bool outputReady_ = false;
    std::uint64_t generation_ = 0;
    void* sequencer_ = nullptr;  // fluid_player_t, see above
    std::string driverName_;
    int outputsOpened_ = 0;

    QString fileName_;
    std::shared_ptr<const std::string> bytes_;
    TempoMap map_;
    Mode mode_ = Mode::NotReady;
    std::uint32_t tick_ = 0;  // the position while not sounding
    // The sequencer's tick when it was last sent somewhere else: until it
    // moves, it still tells the old place.
    mutable int staleTick_ = -1;
    bool playNotify_ = false;
    bool notifyNext_ = false;
    QString error_;
    QTimer endWatch_;
};

}  // namespace cantrix
