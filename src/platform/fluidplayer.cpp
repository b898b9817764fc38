#include "platform/fluidplayer.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <unistd.h>

#include <QFile>
#include <QMetaObject>
#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace cantrix {

// The FluidSynth functions the player calls, looked up by name.
// clang-format off
#define CANTRIX_FLUID_FUNCTIONS(F) \
    F(fluid_set_log_function) \
    F(new_fluid_settings) \
    F(delete_fluid_settings) \
    F(fluid_settings_setstr) \
    F(fluid_settings_setint) \
    F(new_fluid_synth) \
    F(delete_fluid_synth) \
    F(fluid_synth_sfload) \
    F(fluid_synth_all_sounds_off) \
    F(fluid_synth_system_reset) \
    F(new_fluid_audio_driver) \
    F(delete_fluid_audio_driver) \
    F(new_fluid_player) \
    F(delete_fluid_player) \
    F(fluid_player_add_mem) \
    F(fluid_player_play) \
    F(fluid_player_stop) \
    F(fluid_player_seek) \
    F(fluid_player_get_current_tick) \
    F(fluid_player_get_status)
// clang-format on

namespace {

// The synthesizer library is loaded on the synthesizer thread when the
// player is prepared (after the program's first paint) or first plays, not
// at start-up: it and the sound libraries it pulls in would otherwise be
// mapped and relocated before the window shows. Debian's libfluidsynth3
// package, a dependency of ours, provides it.
constexpr const char* kFluidLibrary = "libfluidsynth.so.3";

struct FluidApi {
#define CANTRIX_FLUID_FUNCTION(name) decltype(&::name) name = nullptr;
    CANTRIX_FLUID_FUNCTIONS(CANTRIX_FLUID_FUNCTION)
#undef CANTRIX_FLUID_FUNCTION
};

// The library's functions, or null with `error` set when it cannot be
// loaded. Loaded once, from whichever thread asks first; it stays loaded.
const FluidApi* Fluid(QString& error) {
    static QString failure;
    static const FluidApi* const api = []() -> const FluidApi* {
        void* library = dlopen(kFluidLibrary, RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr) {
            failure = QString::fromLocal8Bit(dlerror());
            return nullptr;
        }
        static FluidApi loaded;
        bool complete = true;
#define CANTRIX_FLUID_FUNCTION(name)                                          \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    complete = complete && loaded.name != nullptr;
        CANTRIX_FLUID_FUNCTIONS(CANTRIX_FLUID_FUNCTION)
#undef CANTRIX_FLUID_FUNCTION
        if (!complete) {
            failure = QStringLiteral("%1 lacks functions this program needs")
                          .arg(QLatin1String(kFluidLibrary));
            return nullptr;
        }
        // FluidSynth writes its warnings to stderr; the player reports what
        // matters through its error text instead.
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            loaded.fluid_set_log_function(level, nullptr, nullptr);
        }
        return &loaded;
    }();
    if (api == nullptr) {
        error = QStringLiteral("The synthesizer library could not be loaded: %1").arg(failure);
    }
    return api;
}

// The loaded library's functions; only once Fluid() has succeeded.
const FluidApi& fluid() {
    QString unused;
    return *Fluid(unused);
}

bool Readable(const std::string& path) {
    return ::access(path.c_str(), R_OK) == 0;
}

fluid_player_t* Sequencer(void* p) {
    return static_cast<fluid_player_t*>(p);
}

}  // namespace

// What the synthesizer thread owns: the settings and the synthesizer with
// its SoundFont (once loaded), and while an output is open, the output and
// the sequencer that plays the melody.
struct FluidPlayer::Engine {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_player_t* player = nullptr;

    // The output goes first: deleting it joins the audio thread, which runs
    // the sequencer through the synthesizer's timer; only then does the
    // sequencer go.
    void closeOutput() {
        if (player != nullptr) {
            fluid().fluid_player_stop(player);
        }
        if (driver != nullptr) {
            fluid().delete_fluid_audio_driver(driver);
            driver = nullptr;
        }
        if (player != nullptr) {
            fluid().delete_fluid_player(player);
            player = nullptr;
            fluid().fluid_synth_all_sounds_off(synth, -1);
            fluid().fluid_synth_system_reset(synth);
        }
    }

    ~Engine() {
        closeOutput();
        if (synth != nullptr) {
            fluid().delete_fluid_synth(synth);
        }
        if (settings != nullptr) {
            fluid().delete_fluid_settings(settings);
        }
    }
};

// A thread that runs the tasks given to it one after the other; the engine
// lives on it. Deleting it runs the tasks still waiting, then the engine
// goes, then the thread ends.
class FluidPlayer::SynthThread {
public:
    SynthThread() : thread_([this] { run(); }) {}
    ~SynthThread() {
        post([this] { engine.reset(); });
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ending_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    void post(std::function<void()> task) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
    }

    // Only the tasks touch it.
    std::unique_ptr<Engine> engine;

private:
    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
                if (tasks_.empty()) {
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool ending_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

std::vector<std::string> FluidPlayer::DefaultSoundFonts() {
    return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
            "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

std::vector<std::string> FluidPlayer::DefaultDrivers() {
    return {"alsa", "pulseaudio", "file"};
}

FluidPlayer::FluidPlayer(QObject* parent, std::vector<std::string> soundFonts,
                         std::vector<std::string> drivers, std::function<void()> beforeLoad)
    : MediaPlayer(parent),
      soundFonts_(std::move(soundFonts)),
      drivers_(std::move(drivers)),
      beforeLoad_(std::move(beforeLoad)) {
    endWatch_.setInterval(50);
    connect(&endWatch_, &QTimer::timeout, this, [this] { watchEnd(); });
}

FluidPlayer::~FluidPlayer() {
    endWatch_.stop();
    closeOutput();
    thread_.reset();  // waits for a load under way
}

void FluidPlayer::Prepare() {
    if (readiness_ != Readiness::NotLoaded) {
        return;
    }
    std::string soundFont;
    for (const std::string& candidate : soundFonts_) {
        if (Readable(candidate)) {
            soundFont = candidate;
            break;
        }
    }
    if (soundFont.empty()) {
        readiness_ = Readiness::Failed;
        loadError_ = QStringLiteral(
            "No General MIDI SoundFont was found (looked for /usr/share/sounds/sf2/"
            "default-GM.sf2); install timgm6mb-soundfont or fluid-soundfont-gm.");
        QMetaObject::invokeMethod(this, &FluidPlayer::Prepared, Qt::QueuedConnection);
        return;
    }
    readiness_ = Readiness::Loading;
    if (!thread_) {
        thread_ = std::make_unique<SynthThread>();
    }
    SynthThread* thread = thread_.get();
    thread->post([this, thread, soundFont, beforeLoad = beforeLoad_] {
        QString error;
        bool ok = Fluid(error) != nullptr;
        if (ok) {
            if (beforeLoad) {
                beforeLoad();
            }
            auto engine = std::make_unique<Engine>();
            engine->settings = fluid().new_fluid_settings();
            fluid().fluid_settings_setstr(engine->settings, "audio.alsa.device", "default");
            fluid().fluid_settings_setstr(engine->settings, "audio.file.name", "/dev/null");
            fluid().fluid_settings_setint(engine->settings, "synth.lock-memory", 0);
            engine->synth = fluid().new_fluid_synth(engine->settings);
            ok = engine->synth != nullptr &&
                 fluid().fluid_synth_sfload(engine->synth, soundFont.c_str(), 1) != FLUID_FAILED;
            if (ok) {
                thread->engine = std::move(engine);
            } else {
                error = QStringLiteral("The SoundFont %1 could not be loaded.")
                            .arg(QString::fromStdString(soundFont));
            }
        }
        QMetaObject::invokeMethod(
            this, [this, ok, error] { loadDone(ok, error); }, Qt::QueuedConnection);
    });
}

void FluidPlayer::loadDone(bool ok, const QString& error) {
    readiness_ = ok ? Readiness::Loaded : Readiness::Failed;
    loadError_ = error;
    emit Prepared();
}

void FluidPlayer::setFileName(const QString& path) {
    fileName_ = path;
}

bool FluidPlayer::Open() {
    if (mode_ != Mode::NotReady) {
        Close();
    }
    error_.clear();
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Cannot open the file %1: %2").arg(fileName_, file.errorString());
        return false;
    }
    const QByteArray data = file.readAll();
    const TempoMapResult read = ReadTempoMap(std::string_view(data.constData(), data.size()));
    if (read.error != MidiReadError::None) {
        error_ = QString::fromStdString(MidiErrorText(read.error));
        return false;
    }
    bytes_ = std::make_shared<const std::string>(data.constData(),
                                                 static_cast<std::size_t>(data.size()));
    map_ = read.map;
    tick_ = 0;
    mode_ = Mode::Stopped;
    commandDone(false);
    return true;
}

void FluidPlayer::Close() {
    if (mode_ == Mode::NotReady) {
        return;  // a command to a closed player does nothing
    }
    const bool wasPlaying = mode_ == Mode::Playing;
    closeOutput();
    endWatch_.stop();
    bytes_.reset();
    map_ = TempoMap{};
    tick_ = 0;
    mode_ = Mode::NotReady;
    commandDone(wasPlaying);
}

// Asks the synthesizer thread for an output with a sequencer for the
// melody; the melody sounds once it is there (outputDone).
void FluidPlayer::openOutput() {
    outputWanted_ = true;
    outputReady_ = false;
    sequencer_ = nullptr;
    staleTick_ = -1;
    const std::uint64_t generation = ++generation_;
    if (!thread_) {
        thread_ = std::make_unique<SynthThread>();
    }
    SynthThread* thread = thread_.get();
    thread->post([this, thread, generation, bytes = bytes_, drivers = drivers_] {
        QString error;
        std::string driverName;
        fluid_player_t* player = nullptr;
        Engine* engine = thread->engine.get();
        if (engine == nullptr) {
            error = QStringLiteral("The synthesizer is not ready.");  // its load failed
        } else {
            engine->closeOutput();
            // The sequencer before the output: the audio thread that the
            // output starts finds it complete.
            engine->player = fluid().new_fluid_player(engine->synth);
            if (engine->player == nullptr ||
                fluid().fluid_player_add_mem(engine->player, bytes->data(), bytes->size()) !=
                    FLUID_OK) {
                error = QStringLiteral("The melody could not be handed to the synthesizer.");
            } else {
                for (const std::string& driver : drivers) {
                    fluid().fluid_settings_setstr(engine->settings, "audio.driver", driver.c_str());
                    engine->driver =
                        fluid().new_fluid_audio_driver(engine->settings, engine->synth);
                    if (engine->driver != nullptr) {
                        driverName = driver;
                        break;
                    }
                }
                if (engine->driver == nullptr) {
                    error = QStringLiteral("No audio output could be opened.");
                }
            }
            if (error.isEmpty()) {
                player = engine->player;
            } else {
                engine->closeOutput();
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, player, driverName, error] {
                outputDone(generation, player, driverName, error);
            },
            Qt::QueuedConnection);
    });
}

void FluidPlayer::outputDone(std::uint64_t generation, void* sequencer, const std::string& driver,
                             const QString& error) {
    if (generation != generation_ || !outputWanted_) {
        return;  // closed or replaced since: the thread closes it as asked
    }
    if (sequencer == nullptr) {
        outputWanted_ = false;
        if (mode_ == Mode::Playing) {
            // The load's own reason where the SoundFont could not be loaded.
            failPlay(readiness_ == Readiness::Failed ? loadError_ : error);
        }
        emit OutputReady();
        return;
    }
    sequencer_ = sequencer;
    driverName_ = driver;
    outputReady_ = true;
    ++outputsOpened_;
    if (mode_ == Mode::Playing) {
        startSounding();
    }
    emit OutputReady();
}

// Closes the output, if one is open or asked for, on the synthesizer thread.
void FluidPlayer::closeOutput() {
    if (!outputWanted_) {
        return;
    }
    if (outputReady_) {
        fluid().fluid_player_stop(Sequencer(sequencer_));  // silent at once
    }
    outputWanted_ = false;
    outputReady_ = false;
    sequencer_ = nullptr;
    ++generation_;
    SynthThread* thread = thread_.get();
    thread->post([thread] {
        if (thread->engine) {
            thread->engine->closeOutput();
        }
    });
}

// The open output plays the melody from the position.
void FluidPlayer::startSounding() {
    fluid_player_t* player = Sequencer(sequencer_);
    const int at = fluid().fluid_player_get_current_tick(player);
    if (at != static_cast<int>(std::min<std::uint32_t>(tick_, INT_MAX))) {
        staleTick_ = at;
        fluid().fluid_player_seek(player,
                                  static_cast<int>(std::min<std::uint32_t>(tick_, INT_MAX)));
    }
    fluid().fluid_player_play(player);
    endWatch_.start();
}

void FluidPlayer::failPlay(const QString& error) {
    mode_ = Mode::Stopped;
    endWatch_.stop();
    error_ = error;
    commandDone(true);
    emit PlayFailed();
}

std::uint32_t FluidPlayer::currentTick() const {
    if (mode_ != Mode::Playing || !outputReady_) {
        return tick_;
    }
    const int tick = fluid().fluid_player_get_current_tick(Sequencer(sequencer_));
    // Until the sequencer has moved to where it was sent (or, new, loaded
    // the file in its first callback), it tells the old place.
    if (staleTick_ >= 0) {
        if (tick == staleTick_) {
            return tick_;
        }
        staleTick_ = -1;
    }
    return std::max<std::uint32_t>(tick_, static_cast<std::uint32_t>(std::max(0, tick)));
}

bool FluidPlayer::Play() {
    if (mode_ == Mode::NotReady) {
        return true;
    }
    error_.clear();
    Prepare();
    if (readiness_ == Readiness::Failed) {
        error_ = loadError_;
        return false;
    }
    const bool wasPlaying = mode_ == Mode::Playing;
    if (wasPlaying) {
        tick_ = currentTick();
    }
    if (tick_ >= map_.totalTicks) {
        tick_ = 0;
    }
    if (wasPlaying && playNotify_) {
        postNotify();  // the earlier play was cut short
    }
    // This play's notification, asked for or not, comes when it ends or is
    // cut short.
    notifyNext_ = false;
    playNotify_ = true;
    mode_ = Mode::Playing;
    if (!outputWanted_) {
        openOutput();  // sounds once the output is open
    } else if (outputReady_ && !wasPlaying) {
        startSounding();  // the output stayed open: on from the position
    }
    return true;
}

void FluidPlayer::Pause() {
    if (mode_ != Mode::Playing) {
        commandDone(false);
        return;
    }
    tick_ = currentTick();
    if (outputReady_) {
        fluid().fluid_player_stop(Sequencer(sequencer_));
    }
    endWatch_.stop();
    mode_ = Mode::Paused;
    commandDone(true);
}

void FluidPlayer::Resume() {
    if (mode_ == Mode::NotReady) {
        return;
    }
    Play();
}

void FluidPlayer::Stop() {
    if (mode_ == Mode::NotReady) {
        return;
    }
    const bool wasPlaying = mode_ == Mode::Playing;
    tick_ = currentTick();
    closeOutput();  // idle: the output closes
    endWatch_.stop();
    mode_ = Mode::Stopped;
    commandDone(wasPlaying);
}

void FluidPlayer::Seek(int tenths) {
    if (mode_ == Mode::NotReady) {
        return;
    }
    const bool wasPlaying = mode_ == Mode::Playing;
    tick_ = tenths >= Length() ? map_.totalTicks : map_.tickAtTenths(tenths);
    if (outputReady_) {
        // Within the open output: the play is cut short, and the sequencer
        // picks up the new place at the next play.
        fluid_player_t* player = Sequencer(sequencer_);
        if (wasPlaying) {
            fluid().fluid_player_stop(player);
        }
        staleTick_ = fluid().fluid_player_get_current_tick(player);
        fluid().fluid_player_seek(player,
                                  static_cast<int>(std::min<std::uint32_t>(tick_, INT_MAX)));
    }
    endWatch_.stop();
    mode_ = Mode::Stopped;
    commandDone(wasPlaying);
}

int FluidPlayer::Length() const {
    return mode_ == Mode::NotReady ? 0 : map_.lengthTenths();
}

int FluidPlayer::Position() const {
    if (mode_ == Mode::NotReady) {
        return 0;
    }
    return std::min(map_.tenthsAt(std::min(currentTick(), map_.totalTicks)), map_.lengthTenths());
}

void FluidPlayer::watchEnd() {
    if (mode_ != Mode::Playing || !outputReady_) {
        endWatch_.stop();
        return;
    }
    // The sequencer runs on while voices fade and reports its end two
    // seconds later: the melody ends at its last event.
    const bool done = fluid().fluid_player_get_status(Sequencer(sequencer_)) == FLUID_PLAYER_DONE;
    if (currentTick() >= map_.totalTicks || done) {
        tick_ = map_.totalTicks;
        endWatch_.stop();
        closeOutput();  // idle: the output closes
        mode_ = Mode::Stopped;
        if (playNotify_) {
            playNotify_ = false;
            postNotify();
        }
    }
}

void FluidPlayer::commandDone(bool cutsPlayShort) {
    if (cutsPlayShort && playNotify_) {
        playNotify_ = false;
        postNotify();
    }
    if (notifyNext_) {
        notifyNext_ = false;
        postNotify();
    }
}

void FluidPlayer::postNotify() {
    QMetaObject::invokeMethod(this, &MediaPlayer::Notify, Qt::QueuedConnection);
}

}  // namespace cantrix
