/*
 * Answers D-Bus property reads and method calls by passing them to the one MprisServer that both
 * adaptors point to. Reads give the server's state at that moment, while commands are queued and
 * emitted as the server's signals from the event loop, after the call has returned. The server is
 * also the adaptors' QObject parent, so they are deleted with it.
 */
#include "platform/mprisadaptors.h"

#include "platform/mprisserver.h"

namespace cantrix {

namespace {

// The name of the desktop entry the program is installed with.
const QString kDesktopEntry = QStringLiteral("example.tallowmere.cantrix");
const QString kIdentity = QStringLiteral("The Cantrix");

}  // namespace

MprisRootAdaptor::MprisRootAdaptor(MprisServer* server)
    : QDBusAbstractAdaptor(server), server_(server) {}

QString MprisRootAdaptor::identity() const {
    return kIdentity;
}

QString MprisRootAdaptor::desktopEntry() const {
    return kDesktopEntry;
}

void MprisRootAdaptor::Raise() {
    server_->later(&MprisServer::raiseRequested);
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisServer* server)
    : QDBusAbstractAdaptor(server), server_(server) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return MprisStatusText(server_->state().status);
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return server_->metadata();
}

qlonglong MprisPlayerAdaptor::position() const {
    return server_->position();
}

bool MprisPlayerAdaptor::canPause() const {
    return server_->state().canPause;
}

bool MprisPlayerAdaptor::canSeek() const {
    return server_->state().canSeek;
}

void MprisPlayerAdaptor::Pause() {
    server_->later(&MprisServer::pauseRequested);
}

void MprisPlayerAdaptor::PlayPause() {
    server_->later(&MprisServer::playPauseRequested);
}

void MprisPlayerAdaptor::Stop() {
    server_->later(&MprisServer::stopRequested);
}

void MprisPlayerAdaptor::Play() {
    server_->later(&MprisServer::playRequested);
}

// later() carries no argument, so the offset travels in a queued lambda; a negative one passes
// unchanged. With server_ as the context, a pending call is dropped if the server is destroyed
// first.
void MprisPlayerAdaptor::Seek(qlonglong Offset) {
    if (!server_->state().canSeek) {
        return;
    }
    QMetaObject::invokeMethod(
        server_, [server = server_, Offset] { emit server->seekRequested(Offset); },
        Qt::QueuedConnection);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position) {
    server_->requestSetPosition(TrackId.path(), Position);
}

}  // namespace cantrix
