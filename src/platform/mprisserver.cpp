/*
 * Publishes the stored State on D-Bus and turns the desktop's commands into queued signals. The
 * constructor registers the object with its adaptors, then requests the name asynchronously;
 * busName_ is set and published() emitted once the bus grants it. setState() is the one place that
 * changes state_, which the adaptors read, and it sends only the differences. Position is not
 * among them: clients read it through the position source, and jumps go out through
 * announceSeek().
 */
#include "platform/mprisserver.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>

#include "platform/mprisadaptors.h"

namespace cantrix {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kTrackPathPrefix = QStringLiteral("/org/cantrix/song/");

// RequestName: fail at once rather than wait in the queue for the name.
constexpr unsigned kDoNotQueue = 4;
// The two replies that mean this connection holds the name.
constexpr unsigned kPrimaryOwner = 1;
constexpr unsigned kAlreadyOwner = 4;
// How long the bus may take to answer the name request.
constexpr int kRequestTimeoutMs = 5000;

}  // namespace

QString MprisStatusText(MprisServer::Status status) {
    switch (status) {
        case MprisServer::Status::Playing:
            return QStringLiteral("Playing");
        case MprisServer::Status::Paused:
            return QStringLiteral("Paused");
        case MprisServer::Status::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

// ".instance" is 9 characters, and something must follow it:
// "org.mpris.MediaPlayer2.cantrix.instance4711" passes, the same name without the digits does not.
bool IsOwnMprisName(const QString& busName) {
    const QString own = QLatin1String(kMprisServiceName);
    return busName == own || (busName.startsWith(own + QStringLiteral(".instance")) &&
                              busName.size() > own.size() + 9);
}

MprisServer::MprisServer(const QDBusConnection& bus, QObject* parent) : QObject(parent), bus_(bus) {
    // Both adaptors are children of the server, which deletes them. They come before
    // registerObject, whose ExportAdaptors publishes such children, and are made even without a
    // bus.
    new MprisRootAdaptor(this);
    player_ = new MprisPlayerAdaptor(this);
    if (!bus_.isConnected()) {
        return;
    }
    // The object answers on our own connection at once; the name that makes
    // it a player is asked for without waiting.
    registered_ = bus_.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors);
    if (registered_) {
        requestName(QLatin1String(kMprisServiceName), true);
    }
}

MprisServer::~MprisServer() {
    if (registered_ && bus_.isConnected()) {
        bus_.unregisterObject(kObjectPath);
        if (!busName_.isEmpty()) {
            QDBusMessage release = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
            release << busName_;
            bus_.send(release);
        }
    }
}

// Tries a second name at most once, as the inner call passes false: with process id 4711 that name
// ends in ".instance4711". A bus error or timeout brings no second try, and busName_ stays empty.
void MprisServer::requestName(const QString& name, bool fallBackToInstance) {
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << name << kDoNotQueue;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(request, kRequestTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, name, fallBackToInstance](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                QDBusPendingReply<unsigned> reply = *w;
                if (!reply.isError() &&
                    (reply.value() == kPrimaryOwner || reply.value() == kAlreadyOwner)) {
                    busName_ = name;
                    emit published();
                } else if (fallBackToInstance && !reply.isError()) {
                    // Another copy of the program has the name.
                    requestName(name + QStringLiteral(".instance") +
                                    QString::number(QCoreApplication::applicationPid()),
                                false);
                }
            });
}

// Song 7 gives /org/cantrix/song/7. The number must not be negative, as D-Bus object paths admit
// no minus sign.
QString MprisServer::trackPath(int songNumber) {
    return kTrackPathPrefix + QString::number(songNumber);
}

QVariantMap MprisServer::metadata() const {
    QVariantMap m;
    const std::optional<Track>& track = state_.track;
    if (!track) {
        return m;
    }
    m.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(trackPath(track->songNumber))));
    m.insert(QStringLiteral("mpris:length"), QVariant::fromValue<qlonglong>(track->lengthMicros));
    m.insert(QStringLiteral("xesam:title"), track->title);
    m.insert(QStringLiteral("xesam:artist"), QStringList{track->artist});
    if (!track->album.isEmpty()) {
        m.insert(QStringLiteral("xesam:album"), track->album);
    }
    if (!track->artUrl.isEmpty()) {
        m.insert(QStringLiteral("mpris:artUrl"), track->artUrl);
    }
    return m;
}

void MprisServer::setState(const State& state) {
    if (state == state_) {
        return;
    }
    QVariantMap changed;
    // The new track goes into state_ first because metadata() reads it from there.
    if (state.track != state_.track) {
        state_.track = state.track;
        changed.insert(QStringLiteral("Metadata"), metadata());
    }
    if (state.canPause != state_.canPause) {
        changed.insert(QStringLiteral("CanPause"), state.canPause);
    }
    if (state.canSeek != state_.canSeek) {
        changed.insert(QStringLiteral("CanSeek"), state.canSeek);
    }
    if (state.status != state_.status) {
        changed.insert(QStringLiteral("PlaybackStatus"), MprisStatusText(state.status));
    }
    // Kept even with no bus, so that the next call compares against it.
    state_ = state;
    if (!registered_ || !bus_.isConnected()) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The last list names properties changed without giving a value; it is empty because the
    // values are in the map. Going from Stopped to Playing with the same track and flags sends
    // PlaybackStatus alone.
    signal << kPlayerInterface << changed << QStringList();
    bus_.send(signal);
}

// Qt D-Bus relays the adaptor's signal to the bus, as the object is exported with its adaptors.
void MprisServer::announceSeek(qint64 positionMicros) {
    if (registered_) {
        emit player_->Seeked(positionMicros);
    }
}

// A signal is a member function, so it can be invoked like a slot. Queued calls still pending when
// the server is destroyed are dropped.
void MprisServer::later(void (MprisServer::*command)()) {
    QMetaObject::invokeMethod(this, command, Qt::QueuedConnection);
}

void MprisServer::requestSetPosition(const QString& trackId, qint64 positionMicros) {
    // Only for the melody that is loaded, and only within it; anything else
    // is ignored, as MPRIS asks.
    const std::optional<Track>& track = state_.track;
    // The track path stops a client that still shows an earlier song from moving this one. Both
    // ends count as within: with a length of 180000000, position 180000000 passes and 180000001 is
    // ignored.
    if (!track || !state_.canSeek || trackId != trackPath(track->songNumber) ||
        positionMicros < 0 || positionMicros > track->lengthMicros) {
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, positionMicros] { emit setPositionRequested(positionMicros); },
        Qt::QueuedConnection);
}

}  // namespace cantrix
