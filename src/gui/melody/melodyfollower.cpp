/*
 * Moves the page's scroll bar towards the melody's place by a bounded step for each timer tick.
 * Following needs enabled_ set and no suspension, and startTicking checks both before it starts
 * the timer. A new melody lifts the suspension, while setEnabled leaves it as it is.
 */
#include "gui/melody/melodyfollower.h"

#include <QScrollBar>

#include "core/melody/followscroll.h"
#include "gui/widgets/pageview.h"
#include "platform/mediaplayer.h"

namespace cantrix {

MelodyFollower::MelodyFollower(const MediaPlayer& player, PageView& page, QObject* parent)
    : QObject(parent), player_(player), page_(page) {
    timer_.setInterval(kTickMilliseconds);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    // A paused melody keeps the timer running, so scrolling by hand during a pause suspends the
    // following too.
    connect(&page_, &PageView::userScrolled, this, [this] {
        if (enabled_ && timer_.isActive()) {
            suspended_ = true;
            timer_.stop();
        }
    });
}

void MelodyFollower::setEnabled(bool on) {
    enabled_ = on;
    if (on) {
        startTicking();
    } else {
        timer_.stop();
    }
}

void MelodyFollower::melodyStarted() {
    suspended_ = false;
    startTicking();
}

void MelodyFollower::startTicking() {
    if (enabled_ && !suspended_) {
        timer_.start();
    }
}

void MelodyFollower::tick() {
    if (!enabled_ || suspended_) {
        timer_.stop();
        return;
    }
    switch (player_.mode()) {
        case MediaPlayer::Mode::Playing:
            break;
        case MediaPlayer::Mode::Paused:
            return;  // held still until the melody goes on
        default:
            timer_.stop();  // the melody ended or was stopped
            return;
    }
    QScrollBar* bar = page_.verticalScrollBar();
    // The target is worked out from the width of the range, so the minimum is added back.
    const int target = bar->minimum() + FollowScrollTarget(player_.Position(), player_.Length(),
                                                           bar->maximum() - bar->minimum());
    bar->setValue(FollowScrollStep(bar->value(), target, kMaxStep));
}

}  // namespace cantrix
