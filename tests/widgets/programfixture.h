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

struct RunningProgram;

// A secondary window by name, and how its command opens it; the follower
// window offers the song in row 6. `open` returns the window.
struct SecondaryWindow {
    const char* name;
    ModalWindow* (*open)(RunningProgram& p);
};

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

    // Opens the secondary window named `which` (one of kSecondaryWindows)
    // as its command does, and returns it.
    ModalWindow* open(std::string_view which);
};

inline constexpr SecondaryWindow kSecondaryWindows[] = {
    {"search",
     [](RunningProgram& p) -> ModalWindow* {
         p.main().Search1Click();
         return p.secondary().FindWin;
     }},
    {"song info",
     [](RunningProgram& p) -> ModalWindow* {
         p.main().SongInfo1Click();
         return p.secondary().SongInfo;
     }},
    {"bookmarks",
     [](RunningProgram& p) -> ModalWindow* {
         Control<QAction>(&p.main(), "Define1")->trigger();
         return p.secondary().BookmarksWin;
     }},
    {"about",
     [](RunningProgram& p) -> ModalWindow* {
         p.main().About1Click();
         return p.secondary().InfoWin;
     }},
    {"style",
     [](RunningProgram& p) -> ModalWindow* {
         p.main().ChangeSongsFont1Click();
         return p.secondary().StyleChangeWin;
     }},
    {"follower",
     [](RunningProgram& p) -> ModalWindow* {
         p.secondary().WinampHookWin->offer({p.entry(6)});
         return p.secondary().WinampHookWin;
     }},
};

inline ModalWindow* RunningProgram::open(std::string_view which) {
    for (const SecondaryWindow& window : kSecondaryWindows) {
        if (which == window.name) {
            return window.open(*this);
        }
    }
    ADD_FAILURE() << "no secondary window named " << which;
    return nullptr;
}

}  // namespace cantrix::test
