#pragma once

#include <QObject>
#include <optional>

#include "platform/mprisserver.h"

namespace cantrix {

class MelodyStrip;
class SettingsStore;
class SongBrowser;

// The player strip as the desktop sees it: the strip's state, the loaded
// melody's song (title, band, album with its cover, length) and its position
// published through `server`, and the desktop's commands carried out by the
// strip's own handlers, as its buttons and seek thumb do:
//   Play       resumes a paused melody, starts the selected song's melody
//              when none is loaded (the Play button), and leaves a playing
//              one alone;
//   Pause      pauses a playing melody (the Pause button);
//   PlayPause  the Pause/Resume button while a melody is loaded, else Play;
//   Stop       the Stop button while a melody is loaded;
//   Seek, SetPosition  what releasing the thumb at that place does (it plays
//              on from there, or stops at the end).
class MelodyMpris : public QObject {
    Q_OBJECT
public:
    MelodyMpris(MelodyStrip& strip, const SongBrowser& browser, const SettingsStore& store,
                MprisServer& server, QObject* parent = nullptr);

private:
    bool melodyLoaded() const;
    // The strip's state and its melody's song, told to the server.
    void publish();
    // What the server says of the song whose melody is loaded.
    MprisServer::Track trackOf(int songNumber, int lengthTenths) const;
    qint64 positionMicros() const;

    void play();
    void pause();
    void playPause();
    void stop();
    void seekBy(qint64 offsetMicros);
    void seekTo(qint64 positionMicros);

    MelodyStrip& strip_;
    const SongBrowser& browser_;
    const SettingsStore& store_;
    MprisServer& server_;
    // The track last worked out, kept while the same melody stays loaded.
    std::optional<MprisServer::Track> track_;
    int trackLength_ = 0;
};

}  // namespace cantrix
