/*
 * Collects the titles of other players in rounds of two asynchronous steps: refresh() asks the bus
 * for its names, then askPlayers() sends GetAll to the MPRIS ones together. Replies fill pending_
 * and count awaited_ down; the last one runs finishRound(), which replaces titles_ and emits
 * refreshed(). busy_ is held from the first call to that point, so rounds do not overlap and
 * titles() keeps the former result meanwhile.
 */
#include "platform/mprisplayers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/mprisserver.h"

namespace cantrix {

namespace {

// Holds for each call alone: ListNames and then the parallel GetAll calls end a round after about
// a second at worst.
constexpr int kAnswerTimeoutMs = 500;
const QString kMprisPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

}  // namespace

MprisPlayers::MprisPlayers(QObject* parent) : QObject(parent) {}

MprisPlayers::MprisPlayers(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {}

void MprisPlayers::refresh() {
    if (busy_) {
        return;
    }
    if (!bus_) {
        bus_ = QDBusConnection::sessionBus();
    }
    // Without a connection busy_ stays false and no refreshed() comes; the next refresh() tests
    // again.
    if (!bus_->isConnected()) {
        return;
    }
    busy_ = true;
    QDBusMessage list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(list, kAnswerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        QDBusPendingReply<QStringList> reply = *w;
        QStringList players;
        // An error or timeout leaves the list empty, and the round still finishes, clearing busy_
        // and the old titles.
        if (!reply.isError()) {
            for (const QString& name : reply.value()) {
                if (name.startsWith(kMprisPrefix) && !IsOwnMprisName(name)) {
                    players << name;
                }
            }
        }
        players.sort();
        askPlayers(players);
    });
}

void MprisPlayers::askPlayers(const QStringList& names) {
    pending_.clear();
    // Set before the calls go out, since each reply, failed or not, takes one off.
    awaited_ = static_cast<int>(names.size());
    if (awaited_ == 0) {
        finishRound();
        return;
    }
    for (const QString& name : names) {
        pending_.emplace_back(name, std::string());
        QDBusMessage get = QDBusMessage::createMethodCall(
            name, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        get << kPlayerInterface;
        auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(get, kAnswerTimeoutMs), this);
        connect(
            watcher, &QDBusPendingCallWatcher::finished, this,
            [this, name](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                QDBusPendingReply<QVariantMap> reply = *w;
                // A player on our own connection is this program's, whatever
                // its name.
                const bool own = reply.reply().service() == bus_->baseService();
                if (!reply.isError() && !own) {
                    const QVariantMap props = reply.value();
                    const QString status = props.value(QStringLiteral("PlaybackStatus")).toString();
                    if (status == QLatin1String("Playing") || status == QLatin1String("Paused")) {
                        // The nested map arrives as an undecoded QDBusArgument inside the variant,
                        // hence the cast.
                        const QVariantMap meta =
                            qdbus_cast<QVariantMap>(props.value(QStringLiteral("Metadata")));
                        const QString title = meta.value(QStringLiteral("xesam:title")).toString();
                        // Replies come in any order; matching by name keeps each text in its
                        // sorted place.
                        for (auto& [player, text] : pending_) {
                            if (player == name) {
                                text = CodePage::ansi().encode(title);
                            }
                        }
                    }
                }
                if (--awaited_ == 0) {
                    finishRound();
                }
            });
    }
}

void MprisPlayers::finishRound() {
    titles_.clear();
    for (const auto& [player, title] : pending_) {
        // Players that failed, are stopped or gave no title still have an empty text.
        if (!title.empty()) {
            titles_.push_back(title);
        }
    }
    pending_.clear();
    // Cleared before the signal, so a slot may call refresh() at once.
    busy_ = false;
    emit refreshed();
}

}  // namespace cantrix
