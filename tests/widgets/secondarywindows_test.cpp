// The secondary windows as the desktop sees them: the main window's close
// box while one of them acts modally, the program's icon in their title bars
// (the help window's: help_test.cpp), and the follower's pictures.

#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QAction>
#include <QCloseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "gui/app/programwindows.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/library/findwin.h"
#include "gui/library/songbrowser.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"
#include "programfixture.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// The whole program, with a message box that nothing expects turned down.
struct Program : test::RunningProgram {
    test::ModalAnswerer unexpected;
};

// The main window's close box, or the window manager's close request: a
// spontaneous close event on the native window, as the platform delivers it
// (QWindow::close() would count as the program's own).
void RequestClose(QWidget* window) {
    ASSERT_NE(window->windowHandle(), nullptr);
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(window->windowHandle(), &event);
}

// While a secondary window acts modally the disabled main window does not
// close: the request is ignored and the open window comes forward. Once that
// window is closed, the main window's close box ends the program.
TEST(SecondaryWindows, TheDisabledMainWindowsCloseBoxIsIgnoredWhileOneIsOpen) {
    for (const test::SecondaryWindow& window : test::kSecondaryWindows) {
        SCOPED_TRACE(window.name);
        Program p;
        QSignalSpy closed(&p.main(), &TCantrixWin::closed);
        ModalWindow* w = window.open(p);
        ASSERT_TRUE(w->isVisible());
        ASSERT_FALSE(p.main().isEnabled());
        RequestClose(&p.main());
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(p.main().isVisible());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(p.main().isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));

        w->closeModal();
        ASSERT_TRUE(p.main().isEnabled());
        RequestClose(&p.main());
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(p.main().isVisible());
    }
}

// Every secondary window carries the program's icon in its title bar, the
// one the main window shows.
TEST(SecondaryWindows, EachCarriesTheProgramsIcon) {
    Program p;
    const QImage icon = p.main().windowIcon().pixmap(32).toImage();
    ASSERT_FALSE(icon.isNull());
    for (const test::SecondaryWindow& window : test::kSecondaryWindows) {
        SCOPED_TRACE(window.name);
        ModalWindow* w = window.open(p);
        EXPECT_EQ(w->windowIcon().pixmap(32).toImage(), icon);
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->icon().pixmap(32).toImage(), icon);
        w->closeModal();
    }
}

// The follower's two picture buttons show their pictures at one size, the
// menus' 16 pixels.
TEST(SecondaryWindows, TheFollowersPicturesAreDrawnAtOneSize) {
    Program p;
    ModalWindow* w = p.open("follower");
    for (const char* name : {"SpeedButton1", "SpeedButton3"}) {
        SCOPED_TRACE(name);
        auto* b = Control<QToolButton>(w, name);
        EXPECT_EQ(b->iconSize(), QSize(16, 16));
        EXPECT_EQ(b->icon().actualSize(b->iconSize()), QSize(16, 16));
    }
}

}  // namespace
}  // namespace cantrix
