#include <QList>
#include <QShortcut>

#include "gui/app/cantrixwin.h"
#include "gui/melody/melodystrip.h"

// The main window's keys of its own: the menu bar and the player strip.

namespace cantrix {

void TCantrixWin::wireKeys() {
    const auto shortcut = [this](const QKeySequence& key, const char* name, auto action) {
        auto* s = new QShortcut(key, this);
        s->setObjectName(QLatin1String(name));
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    // F10 opens the menu bar's first menu, as elsewhere on the desktop.
    shortcut(QKeySequence(Qt::Key_F10), "MenuBarKey", [this] {
        const QList<QAction*> menus = ui_.MainMenu1->actions();
        if (!menus.isEmpty()) {
            ui_.MainMenu1->setActiveAction(menus.first());
        }
    });
    // The player strip's buttons take no focus: F5, F6 and F7 press Play,
    // Pause and Stop, each doing what its button does (nothing while it is
    // disabled).
    shortcut(QKeySequence(Qt::Key_F5), "PlayKey", [this] { ui_.SpeedButton4->click(); });
    shortcut(QKeySequence(Qt::Key_F6), "PauseKey", [this] { ui_.SpeedButton6->click(); });
    shortcut(QKeySequence(Qt::Key_F7), "StopKey", [this] { ui_.SpeedButton5->click(); });
    // The desktop's media keys: Play/Pause pauses or resumes a melody that
    // is playing or paused and plays the selected song's otherwise; Pause
    // pauses a playing one; Stop stops.
    const auto playPause = [this] {
        if (ui_.SpeedButton6->isEnabled()) {
            ui_.SpeedButton6->click();
        } else {
            ui_.SpeedButton4->click();
        }
    };
    shortcut(QKeySequence(Qt::Key_MediaTogglePlayPause), "MediaPlayPauseKey", playPause);
    shortcut(QKeySequence(Qt::Key_MediaPlay), "MediaPlayKey", playPause);
    shortcut(QKeySequence(Qt::Key_MediaPause), "MediaPauseKey", [this] {
        if (ui_.SpeedButton6->isEnabled() && !melody_->melodyPaused()) {
            ui_.SpeedButton6->click();
        }
    });
    shortcut(QKeySequence(Qt::Key_MediaStop), "MediaStopKey",
             [this] { ui_.SpeedButton5->click(); });
}

}  // namespace cantrix
