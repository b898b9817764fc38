#include "platform/fluidplayer.h"

#include <dlfcn.h>
#include <fluidsynth.h>

#include <QFile>
#include <QMetaObject>
#include <algorithm>
#include <climits>
#include <fstream>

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

// The synthesizer library is loaded when a melody is first played, not at
// start-up: it and the sound libraries it pulls in would otherwise be mapped,
// relocated and partly resident in every run, played or not. Debian's
// libfluidsynth3 package, a dependency of ours, provides it.
constexpr const char* kFluidLibrary = "libfluidsynth.so.3";

struct FluidApi {
#define CANTRIX_FLUID_FUNCTION(name) decltype(&::name) name = nullptr;
    CANTRIX_FLUID_FUNCTIONS(CANTRIX_FLUID_FUNCTION)
#undef CANTRIX_FLUID_FUNCTION
};

// The library's functions, or null with `error` set when it cannot be
// loaded. Loaded once; it stays loaded.
const FluidApi* Fluid(QString& error) {
    static QString failure;
    static const FluidApi* const api = []() -> const FluidApi* {
        void* library = dlopen(kFluidLibrary, RTLD_NOW | RTLD_LOCAL);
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
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace

struct FluidPlayer::Engine {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_player_t* player = nullptr;

    // The audio thread runs the player's timer inside the synth: the driver
    // goes first, so that nothing it renders can reach a deleted player.
    void closeDriver() {
        if (driver != nullptr) {
            fluid().delete_fluid_audio_driver(driver);  // joins the audio thread
            driver = nullptr;
        }
    }

    ~Engine() {
        if (player != nullptr) {
            fluid().fluid_player_stop(player);
        }
        closeDriver();
        if (player != nullptr) {
            fluid().delete_fluid_player(player);
        }
        if (synth != nullptr) {
            fluid().delete_fluid_synth(synth);
        }
        if (settings != nullptr) {
            fluid().delete_fluid_settings(settings);
        }
    }
};

std::vector<std::string> FluidPlayer::DefaultSoundFonts() {
    return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
            "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
}

std::vector<std::string> FluidPlayer::DefaultDrivers() {
    return {"alsa", "pulseaudio", "file"};
}

FluidPlayer::FluidPlayer(QObject* parent, std::vector<std::string> soundFonts,
                         std::vector<std::string> drivers)
    : MediaPlayer(parent), soundFonts_(std::move(soundFonts)), drivers_(std::move(drivers)) {
    endWatch_.setInterval(50);
    connect(&endWatch_, &QTimer::timeout, this, [this] { watchEnd(); });
}

FluidPlayer::~FluidPlayer() {
    endWatch_.stop();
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
    bytes_.assign(data.constData(), static_cast<std::size_t>(data.size()));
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
    dropPlayer();
    endWatch_.stop();
    bytes_.clear();
    map_ = TempoMap{};
    tick_ = 0;
    mode_ = Mode::NotReady;
    commandDone(wasPlaying);
}

bool FluidPlayer::startEngine() {
    if (engine_) {
        return true;
    }
    std::string soundFont;
    for (const std::string& candidate : soundFonts_) {
        if (Readable(candidate)) {
            soundFont = candidate;
            break;
        }
    }
    if (soundFont.empty()) {
        error_ = QStringLiteral(
            "No General MIDI SoundFont was found (looked for /usr/share/sounds/sf2/"
            "default-GM.sf2); install timgm6mb-soundfont or fluid-soundfont-gm.");
        return false;
    }
    if (Fluid(error_) == nullptr) {
        return false;
    }
    auto engine = std::make_unique<Engine>();
    engine->settings = fluid().new_fluid_settings();
    fluid().fluid_settings_setstr(engine->settings, "audio.alsa.device", "default");
    fluid().fluid_settings_setstr(engine->settings, "audio.file.name", "/dev/null");
    fluid().fluid_settings_setint(engine->settings, "synth.lock-memory", 0);
    engine->synth = fluid().new_fluid_synth(engine->settings);
    if (engine->synth == nullptr ||
        fluid().fluid_synth_sfload(engine->synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        error_ = QStringLiteral("The SoundFont %1 could not be loaded.")
                     .arg(QString::fromStdString(soundFont));
        return false;
    }
    engine_ = std::move(engine);
    return true;
}

bool FluidPlayer::openDriver() {
    if (engine_->driver != nullptr) {
        return true;
    }
    for (const std::string& driver : drivers_) {
        fluid().fluid_settings_setstr(engine_->settings, "audio.driver", driver.c_str());
        engine_->driver = fluid().new_fluid_audio_driver(engine_->settings, engine_->synth);
        if (engine_->driver != nullptr) {
            driverName_ = driver;
            return true;
        }
    }
    error_ = QStringLiteral("No audio output could be opened.");
    return false;
}

bool FluidPlayer::startPlayer(std::uint32_t fromTick) {
    dropPlayer();
    engine_->player = fluid().new_fluid_player(engine_->synth);
    if (engine_->player == nullptr ||
        fluid().fluid_player_add_mem(engine_->player, bytes_.data(), bytes_.size()) != FLUID_OK) {
        error_ = QStringLiteral("The melody could not be handed to the synthesizer.");
        dropPlayer();
        return false;
    }
    if (fromTick > 0) {
        fluid().fluid_player_seek(engine_->player,
                                  static_cast<int>(std::min<std::uint32_t>(fromTick, INT_MAX)));
    }
    fluid().fluid_player_play(engine_->player);
    // The driver starts rendering only now, with the player complete.
    if (!openDriver()) {
        dropPlayer();
        return false;
    }
    return true;
}

void FluidPlayer::dropPlayer() {
    if (engine_ && engine_->player != nullptr) {
        fluid().fluid_player_stop(engine_->player);
        // A render in flight may still be inside the player's callback; the
        // audio thread is joined before the player goes.
        engine_->closeDriver();
        fluid().delete_fluid_player(engine_->player);
        engine_->player = nullptr;
        fluid().fluid_synth_all_sounds_off(engine_->synth, -1);
        fluid().fluid_synth_system_reset(engine_->synth);
    }
}

std::uint32_t FluidPlayer::currentTick() const {
    if (mode_ != Mode::Playing || !engine_ || engine_->player == nullptr) {
        return tick_;
    }
    const int tick = fluid().fluid_player_get_current_tick(engine_->player);
    // Until the player has loaded the file in its first callback it reports
    // no tick; a seek before that is not yet reflected either.
    return std::max<std::uint32_t>(tick_, static_cast<std::uint32_t>(std::max(0, tick)));
}

bool FluidPlayer::Play() {
    if (mode_ == Mode::NotReady) {
        return true;
    }
    error_.clear();
    if (!startEngine()) {
        return false;
    }
    const bool wasPlaying = mode_ == Mode::Playing;
    if (wasPlaying) {
        tick_ = currentTick();
    }
    if (tick_ >= map_.totalTicks) {
        tick_ = 0;
    }
    if (mode_ == Mode::Paused && engine_->player != nullptr) {
        if (fluid().fluid_player_get_current_tick(engine_->player) != static_cast<int>(tick_)) {
            fluid().fluid_player_seek(engine_->player, static_cast<int>(tick_));
        }
        fluid().fluid_player_play(engine_->player);
    } else if (!wasPlaying && !startPlayer(tick_)) {
        return false;
    }
    if (wasPlaying && playNotify_) {
        postNotify();  // the earlier play was cut short
    }
    // This play's notification, asked for or not, comes when it ends or is
    // cut short.
    notifyNext_ = false;
    playNotify_ = true;
    mode_ = Mode::Playing;
    endWatch_.start();
    return true;
}

void FluidPlayer::Pause() {
    if (mode_ != Mode::Playing) {
        commandDone(false);
        return;
    }
    tick_ = currentTick();
    fluid().fluid_player_stop(engine_->player);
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
    dropPlayer();
    endWatch_.stop();
    mode_ = Mode::Stopped;
    commandDone(wasPlaying);
}

void FluidPlayer::Seek(int tenths) {
    if (mode_ == Mode::NotReady) {
        return;
    }
    const bool wasPlaying = mode_ == Mode::Playing;
    if (wasPlaying) {
        dropPlayer();
        endWatch_.stop();
    }
    tick_ = tenths >= Length() ? map_.totalTicks : map_.tickAtTenths(tenths);
    if (mode_ == Mode::Paused) {
        dropPlayer();  // a paused player picks up the new place on play
    }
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
    if (mode_ != Mode::Playing) {
        endWatch_.stop();
        return;
    }
    // The player runs on while voices fade and reports its end two seconds
    // later: the melody ends at its last event.
    const bool done = fluid().fluid_player_get_status(engine_->player) == FLUID_PLAYER_DONE;
    if (currentTick() >= map_.totalTicks || done) {
        tick_ = map_.totalTicks;
        fluid().fluid_player_stop(engine_->player);
        endWatch_.stop();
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
