#pragma once

#include <QDBusConnection>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

namespace cantrix {

// What the media players on the session bus announce over MPRIS: the
// titles of those that are playing or paused. Asking never blocks: refresh()
// starts a round of asynchronous calls, and titles() gives the answers of the
// last round that finished. No session bus, or no player, gives no titles.
// The program's own player (MprisServer) is never asked: its title is the
// song the program plays, not one to offer back to it.
class MprisPlayers : public QObject {
    Q_OBJECT
public:
    // On the session bus, connected to at the first refresh.
    explicit MprisPlayers(QObject* parent = nullptr);
    explicit MprisPlayers(const QDBusConnection& bus, QObject* parent = nullptr);

    // Starts a new round unless one is still waiting for its answers.
    void refresh();
    // Titles as 8-bit text in the ANSI code page of the user's locale, in
    // the order of the players' bus names.
    const std::vector<std::string>& titles() const { return titles_; }

signals:
    // A round finished (its titles may be the same as before).
    void refreshed();

private:
    void askPlayers(const QStringList& names);
    void finishRound();

    std::optional<QDBusConnection> bus_;
    std::vector<std::string> titles_;
    // The round in progress: answers by player, and how many are awaited.
    std::vector<std::pair<QString, std::string>> pending_;
    int awaited_ = 0;
    bool busy_ = false;
};

}  // namespace cantrix
