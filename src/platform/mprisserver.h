#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace cantrix {

class MprisRootAdaptor;
class MprisPlayerAdaptor;

// The well-known bus name the program's melody player is published under.
inline constexpr const char* kMprisServiceName = "org.mpris.MediaPlayer2.cantrix";

// Whether `busName` is one of this program's own players:
// "org.mpris.MediaPlayer2.cantrix" or one of its instances
// ("org.mpris.MediaPlayer2.cantrix.instance4711"), not a player whose name
// merely begins the same way ("org.mpris.MediaPlayer2.cantrixtest").
bool IsOwnMprisName(const QString& busName);

// The melody player published on the session bus as an MPRIS media player,
// so that panels, lock screens, media keys and playerctl show and control it.
//
// It holds only what it is told (the playback status, the melody's song, what
// may be done) and reports the desktop's commands as signals; it plays
// nothing itself. The commands are signalled after the call has been
// answered, so whatever they do (a message box included) never keeps the
// caller waiting.
//
// Publishing never bothers the user: with no session bus, or with the name
// held by a program that will not give it up, the player is simply not
// there. A second copy of the program (run for another settings file) takes
// the instance name "org.mpris.MediaPlayer2.cantrix.instance<pid>".
class MprisServer : public QObject {
    Q_OBJECT
public:
    enum class Status { Stopped, Playing, Paused };

    // The melody that is loaded: the song it belongs to.
    struct Track {
        int songNumber = 0;
        QString title;
        QString artist;
        QString album;   // empty: no album
        QString artUrl;  // file:// address of the cover; empty: none
        qint64 lengthMicros = 0;
        bool operator==(const Track&) const = default;
    };

    explicit MprisServer(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                         QObject* parent = nullptr);
    ~MprisServer() override;
    MprisServer(const MprisServer&) = delete;
    MprisServer& operator=(const MprisServer&) = delete;

    // The name the bus granted; empty until then, and for good when none.
    QString busName() const { return busName_; }

    // What the player is doing, as published.
    struct State {
        Status status = Status::Stopped;
        // None: no melody is loaded (an empty Metadata).
        std::optional<Track> track;
        // Pause and seek are offered while a melody is loaded; play always.
        bool canPause = false;
        bool canSeek = false;
        bool operator==(const State&) const = default;
    };
    // Publishes `state`, announcing what changed in one PropertiesChanged.
    void setState(const State& state);
    // Where the melody is now, in microseconds; asked when a client reads
    // Position.
    void setPositionSource(std::function<qint64()> source) { positionSource_ = std::move(source); }
    // The position jumped (a seek): Seeked with the new position.
    void announceSeek(qint64 positionMicros);

    const State& state() const { return state_; }
    qint64 position() const { return positionSource_ ? positionSource_() : 0; }
    // Metadata as published: mpris:trackid, xesam:title, xesam:artist,
    // xesam:album, mpris:artUrl and mpris:length.
    QVariantMap metadata() const;
    // The object path of a song's track: /org/cantrix/song/<n>.
    static QString trackPath(int songNumber);

signals:
    // The bus granted the name.
    void published();
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    void stopRequested();
    // Seek by `offsetMicros` from the current position (negative: back).
    void seekRequested(qint64 offsetMicros);
    // SetPosition for the current track, `positionMicros` within its length.
    void setPositionRequested(qint64 positionMicros);
    void raiseRequested();

private:
    friend class MprisRootAdaptor;
    friend class MprisPlayerAdaptor;
    void requestName(const QString& name, bool fallBackToInstance);
    // Runs a command signal once the call that asked for it has been answered.
    void later(void (MprisServer::*command)());
    void requestSetPosition(const QString& trackId, qint64 positionMicros);

    QDBusConnection bus_;
    QString busName_;
    bool registered_ = false;
    MprisPlayerAdaptor* player_ = nullptr;
    State state_;
    std::function<qint64()> positionSource_;
};

// "Playing", "Paused" or "Stopped", as MPRIS writes a status.
QString MprisStatusText(MprisServer::Status status);

}  // namespace cantrix
