/*
 * Publishes the player strip's state to the desktop and turns the desktop's requests into calls of
 * the strip's own handlers. The strip's stateChanged leads to publish, which hands the server a
 * whole new State. The command methods publish nothing themselves; that is left to the signals the
 * strip emits as it carries them out. Length and position are tenths of a second in the strip and
 * microseconds in the server, and are converted here.
 */
#include "gui/melody/melodympris.h"

#include <QUrl>
#include <algorithm>

#include "core/companions/albumtable.h"
#include "core/companions/songinfo.h"
#include "core/library/textsdb.h"
#include "gui/app/settingsstore.h"
#include "gui/library/songbrowser.h"
#include "gui/melody/melodystrip.h"
#include "gui/widgets/messagebox.h"
#include "platform/covercache.h"

namespace cantrix {

namespace {

// The player works in tenths of a second, MPRIS in microseconds.
constexpr qint64 kMicrosPerTenth = 100000;

// The half step takes the sign of the value because integer division cuts towards zero: 149,999
// gives 1, 150,000 gives 2 and -150,000 gives -2. The clamp keeps the result within int before the
// cast.
int tenthsOf(qint64 micros) {
    // Rounded to the nearest tenth, halves away from zero.
    const qint64 tenths = micros >= 0 ? (micros + kMicrosPerTenth / 2) / kMicrosPerTenth
                                      : (micros - kMicrosPerTenth / 2) / kMicrosPerTenth;
    return static_cast<int>(std::clamp<qint64>(tenths, INT_MIN, INT_MAX));
}

}  // namespace

MelodyMpris::MelodyMpris(MelodyStrip& strip, const SongBrowser& browser, const SettingsStore& store,
                         MprisServer& server, QObject* parent)
    : QObject(parent), strip_(strip), browser_(browser), store_(store), server_(server) {
    server_.setPositionSource([this] { return positionMicros(); });
    connect(&strip_, &MelodyStrip::stateChanged, this, [this] { publish(); });
    connect(&strip_, &MelodyStrip::seeked, this,
            [this] { server_.announceSeek(positionMicros()); });
    connect(&server_, &MprisServer::playRequested, this, [this] { play(); });
    connect(&server_, &MprisServer::pauseRequested, this, [this] { pause(); });
    connect(&server_, &MprisServer::playPauseRequested, this, [this] { playPause(); });
    connect(&server_, &MprisServer::stopRequested, this, [this] { stop(); });
    connect(&server_, &MprisServer::seekRequested, this, [this](qint64 offset) { seekBy(offset); });
    connect(&server_, &MprisServer::setPositionRequested, this,
            [this](qint64 position) { seekTo(position); });
    // Gives the server a state at once instead of at the strip's first change.
    publish();
}

bool MelodyMpris::melodyLoaded() const {
    const MediaPlayer::Mode mode = strip_.player().mode();
    return mode == MediaPlayer::Mode::Playing || mode == MediaPlayer::Mode::Paused;
}

qint64 MelodyMpris::positionMicros() const {
    if (!melodyLoaded()) {
        return 0;
    }
    MediaPlayer& player = strip_.player();
    // The player may run a little past the last note while it fades.
    return std::min(player.Position(), player.Length()) * kMicrosPerTenth;
}

// Runs at each state change, pauses included, so the track is worked out again only when the song
// or its length differs; trackOf reads the database. With nothing loaded the track is dropped, and
// the next melody gets a fresh one.
void MelodyMpris::publish() {
    const MediaPlayer::Mode mode = strip_.player().mode();
    const bool loaded = melodyLoaded();
    if (loaded) {
        const int song = strip_.loadedSong();
        const int length = strip_.player().Length();
        if (!track_ || track_->songNumber != song || trackLength_ != length) {
            track_ = trackOf(song, length);
            trackLength_ = length;
        }
    } else {
        track_.reset();
    }
    MprisServer::State state;
    state.status = mode == MediaPlayer::Mode::Playing  ? MprisServer::Status::Playing
                   : mode == MediaPlayer::Mode::Paused ? MprisServer::Status::Paused
                                                       : MprisServer::Status::Stopped;
    state.track = track_;
    state.canPause = loaded;
    state.canSeek = loaded;
    server_.setState(state);
}

// Fills the track step by step and returns what it has when a step fails: a song number outside
// the titles leaves it without a title, an unreadable record without an album.
MprisServer::Track MelodyMpris::trackOf(int songNumber, int lengthTenths) const {
    MprisServer::Track track;
    track.songNumber = songNumber;
    track.artist = QString::fromLatin1(kApplicationTitle);
    track.lengthMicros = static_cast<qint64>(lengthTenths) * kMicrosPerTenth;
    const TitleStore& titles = browser_.TitleIndex();
    if (songNumber < 1 || static_cast<std::size_t>(songNumber) > titles.size()) {
        return track;
    }
    track.title = store_.decodeListText(titles[static_cast<std::size_t>(songNumber - 1)]);
    // The album line is the record's third line; the database is read afresh.
    LineReader in = OpenTextsFile(browser_.programDir() + std::string(kTextsFileName));
    const SongInfoLines lines = ReadSongInfoLines(in, songNumber);
    // Two carriage returns separate three lines; with another count the last line is not taken for
    // the album.
    if (lines.result != ReadResult::Ok ||
        std::count(lines.lines.begin(), lines.lines.end(), '\r') != 2) {
        return track;
    }
    const SongAlbum album = AlbumOfSong(lines.lastLine);
    track.album = store_.decodeListText(album.name);
    if (!album.picture.empty()) {
        const QString cover = CachedCoverFile(QString::fromLatin1(album.picture));
        if (!cover.isEmpty()) {
            track.artUrl = QUrl::fromLocalFile(cover).toString();
        }
    }
    return track;
}

void MelodyMpris::play() {
    switch (strip_.player().mode()) {
        case MediaPlayer::Mode::Playing:
            break;
        case MediaPlayer::Mode::Paused:
            strip_.SpeedButton6Click();
            break;
        default:
            strip_.SpeedButton4Click();
            break;
    }
}

void MelodyMpris::pause() {
    if (strip_.player().mode() == MediaPlayer::Mode::Playing) {
        strip_.SpeedButton6Click();
    }
}

void MelodyMpris::playPause() {
    if (melodyLoaded()) {
        strip_.SpeedButton6Click();
    } else {
        play();
    }
}

void MelodyMpris::stop() {
    if (melodyLoaded()) {
        strip_.SpeedButton5Click();
    }
}

void MelodyMpris::seekBy(qint64 offsetMicros) {
    if (melodyLoaded()) {
        // Before the start seeks to the start; past the end stops the
        // melody, as the thumb released there does.
        const qint64 length = strip_.player().Length() * kMicrosPerTenth;
        // Bounding the offset first keeps the addition from overflowing when a client sends a huge
        // value. With a 60 s melody at 50 s, the largest offset becomes 60,000,001, the sum
        // 110,000,001, and the second clamp makes it 60,000,000, or 600 tenths.
        const qint64 offset = std::clamp<qint64>(offsetMicros, -length - 1, length + 1);
        strip_.SeekTo(tenthsOf(std::clamp<qint64>(positionMicros() + offset, 0, length)));
    }
}

void MelodyMpris::seekTo(qint64 positionMicros) {
    if (melodyLoaded()) {
        // SeekTo brings a position outside the melody into the range from 0 to its length.
        strip_.SeekTo(tenthsOf(positionMicros));
    }
}

}  // namespace cantrix
