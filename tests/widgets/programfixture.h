#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>
#include <string>
#include <string_view>

#include "gui/app/programwindows.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/library/findwin.h"
#include "gui/library/songbrowser.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"
#include "pulseserver.h"
#include "testsupport.h"

namespace cantrix::test {

// The secondary windows by the names `RunningProgram::open` takes.
inline constexpr const char* kSecondaryWindows[] = {"search", "song info", "bookmarks",
                                                    "about",  "style",     "follower"};

// The whole program on a directory of its own, its main window shown and
// active, with no sound device.
struct RunningProgram {
    NoSoundDevice noSound;
    ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    RunningProgram() {
        dir.write(QStringLiteral("Cantrix.dat"), SettingsFile());
        windows = std::make_unique<ProgramWindows>(dir.path());
        main().show();
        activate(&main());
    }
    TCantrixWin& main() { return windows->main(); }
    const SecondaryWindows& secondary() { return windows->secondary(); }

    static void activate(QWidget* window) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // A window counts as active while its owner has the focus: wait
        // until the keyboard goes to the window itself.
        EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
    }
    // A key pressed where the keyboard focus is in `window`.
    static void press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr || target->window() != window) {
            target = window;
        }
        if (key >= Qt::Key_Back && key <= Qt::Key_LaunchF) {
            // The media keys, which QTest cannot type: a key event sent as
            // the application sends one, shortcuts first.
            QKeyEvent down(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, key, modifiers);
            QApplication::sendEvent(target, &up);
            return;
        }
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    }
    // The candidate entry of the song in name-order row `row`.
    std::string entry(int row) { return main().browser().entryText(row); }

    // Opens a secondary window (one of kSecondaryWindows) as its command
    // does; the follower window offers the song in row 6. Returns it.
    ModalWindow* open(std::string_view which) {
        const SecondaryWindows& s = secondary();
        if (which == "search") {
            main().Search1Click();
            return s.FindWin;
        }
        if (which == "song info") {
            main().SongInfo1Click();
            return s.SongInfo;
        }
        if (which == "bookmarks") {
            Control<QAction>(&main(), "Define1")->trigger();
            return s.BookmarksWin;
        }
        if (which == "about") {
            main().About1Click();
            return s.InfoWin;
        }
        if (which == "style") {
            main().ChangeSongsFont1Click();
            return s.StyleChangeWin;
        }
        s.WinampHookWin->offer({entry(6)});
        return s.WinampHookWin;
    }
};

}  // namespace cantrix::test
