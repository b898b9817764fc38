#pragma once

#include <QObject>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace cantrix {

class MprisPlayers;
class SongBrowser;
class TWinampHookWin;
class WindowList;

// The player follower's poll: the titles of the music players' windows (and
// of the players that announce their song over MPRIS), matched against the
// song titles; matching songs that the list does not already show are
// offered in the follower window.
class PlayerFollower : public QObject {
    Q_OBJECT
public:
    PlayerFollower(QWidget* mainWindow, const SongBrowser& browser,
                   std::unique_ptr<WindowList> windows, MprisPlayers* mpris);
    ~PlayerFollower() override;

    void setHookWindow(TWinampHookWin* hookWindow) { hookWin_ = hookWindow; }

    // One poll: rebuilds PlayerTitles, then matches while no window or
    // dialog of the program acts modally.
    void Timer2Timer();
    void MatchPlayerTitles();
    const std::vector<std::string>& PlayerTitles() const { return PlayerTitles_; }

private:
    // Whether an offer may open now: the main window is enabled and no modal
    // dialog or message box of the program is open.
    bool mayOffer() const;

    QWidget* mainWindow_;
    const SongBrowser& browser_;
    std::unique_ptr<WindowList> windows_;
    MprisPlayers* mpris_;
    TWinampHookWin* hookWin_ = nullptr;
    std::vector<std::string> PlayerTitles_;
};

}  // namespace cantrix
