#pragma once

#include <QObject>
#include <QTimer>

namespace cantrix {

class MediaPlayer;
class PageView;

// "Follow the Melody": while a melody plays, the page scrolls smoothly so
// that the part of the page at the melody's share of its length stays in
// view (FollowScrollTarget). Pausing holds the page still; scrolling by hand
// while it follows stops the following until the next Play.
class MelodyFollower : public QObject {
    Q_OBJECT
public:
    // How often the page moves while it follows, and the most it moves at a
    // time (in the scroll bar's values, pixels).
    static constexpr int kTickMilliseconds = 40;
    static constexpr int kMaxStep = 40;

    MelodyFollower(const MediaPlayer& player, PageView& page, QObject* parent = nullptr);

    // The menu item's check.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The user scrolled by hand: no following until the next Play.
    bool isSuspended() const { return suspended_; }
    // Play was pressed (and the melody started): following starts again.
    void melodyStarted();
    // One step of the scroll towards where the melody stands.
    void tick();
    bool ticking() const { return timer_.isActive(); }

private:
    void startTicking();

    const MediaPlayer& player_;
    PageView& page_;
    QTimer timer_;
    bool enabled_ = false;
    bool suspended_ = false;
};

}  // namespace cantrix
