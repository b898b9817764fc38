#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "gui/app/programwindows.h"
#include "gui/companions/bookmarks.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/library/findwin.h"
#include "gui/library/songbrowser.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"
#include "gui/widgets/radiogroup.h"
#include "programfixture.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

using Program = test::RunningProgram;

// What a key does in each secondary window: Escape closes every one (as its
// close or cancel button), Enter presses the default button of those that
// have one. The main window is enabled again whichever way a window closes.
TEST(WindowKeys, EachSecondaryWindowClosesOnEscapeAndTakesEnterAsItsDefault) {
    enum class Then { Closed, ClosedAccepted, ClosedShown, ClosedDismissed, StaysOpen };
    const struct {
        const char* window;
        int key;
        Then then;
    } cases[] = {
        {"search", Qt::Key_Escape, Then::Closed},
        {"song info", Qt::Key_Escape, Then::Closed},
        {"song info", Qt::Key_Return, Then::Closed},
        {"bookmarks", Qt::Key_Escape, Then::Closed},
        {"about", Qt::Key_Escape, Then::Closed},
        {"about", Qt::Key_Return, Then::Closed},
        {"style", Qt::Key_Escape, Then::Closed},
        {"style", Qt::Key_Return, Then::ClosedAccepted},
        {"style", Qt::Key_Enter, Then::ClosedAccepted},
        {"follower", Qt::Key_Escape, Then::ClosedDismissed},
        {"follower", Qt::Key_Return, Then::ClosedShown},
        {"follower", Qt::Key_Tab, Then::StaysOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + QKeySequence(c.key).toString().toStdString());
        Program p;
        const SecondaryWindows& s = p.secondary();
        const std::string candidate = p.entry(6);
        ModalWindow* w = p.open(c.window);
        ASSERT_TRUE(w->isVisible());
        ASSERT_FALSE(p.main().isEnabled());
        Program::activate(w);
        QSignalSpy accepted(s.StyleChangeWin, &TStyleChangeWin::accepted);
        p.press(w, c.key);
        if (c.then == Then::StaysOpen) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_FALSE(p.main().isEnabled());
            continue;
        }
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(p.main().isEnabled());
        EXPECT_EQ(accepted.count(), c.then == Then::ClosedAccepted ? 1 : 0);
        EXPECT_EQ(s.WinampHookWin->DismissedCandidate(),
                  c.then == Then::ClosedDismissed ? candidate : std::string());
        EXPECT_EQ(p.main().browser().selectedRow(), c.then == Then::ClosedShown ? 6 : 0);
    }
}

// The control that has the keyboard focus, by name: the tab bar by its tab
// control, a radio button by its group and item.
std::string Focused() {
    QWidget* f = QApplication::focusWidget();
    if (f == nullptr) {
        return "(nothing)";
    }
    QString name = f->objectName();
    if (qobject_cast<QTabBar*>(f) != nullptr) {
        name = f->parentWidget()->objectName() + QStringLiteral(" tabs");
    } else if (auto* item = qobject_cast<QRadioButton*>(f)) {
        name = item->parentWidget()->objectName() + QLatin1Char(' ') + item->text();
    }
    return name.toStdString();
}

// Tab goes through every control of the style dialog, top to bottom and then
// to the buttons along the bottom, on either tab; Shift+Tab goes back. Into
// the alignment group, Tab goes to the selected item.
TEST(WindowKeys, TabReachesEveryControlOfTheStyleDialogInOrder) {
    Program p;
    p.main().ChangeSongsFont1Click();
    TStyleChangeWin* w = p.secondary().StyleChangeWin;
    Control<RadioGroup>(w, "RadioGroup1")->setItemIndex(1);
    Program::activate(w);
    const std::vector<std::string> general = {
        "PageControl1 tabs", "SpeedButton3", "SpeedButton4",       "SpeedButton5",
        "SpeedButton6",      "SpinEdit1",    "RadioGroup1 Center", "CheckBox2",
        "CheckBox1",         "RichEdit1",    "SpeedButton1",       "SpeedButton2",
    };
    const std::vector<std::string> language = {"PageControl1 tabs", "SpeedButton7", "SpeedButton1",
                                               "SpeedButton2"};
    // The dialog opens with the keyboard on its tabs.
    ASSERT_EQ(Focused(), general.front());
    const auto round = [w](const std::vector<std::string>& order) {
        for (std::size_t i = 1; i <= order.size(); ++i) {
            Program::press(w, Qt::Key_Tab);
            EXPECT_EQ(Focused(), order[i % order.size()]) << "Tab " << i;
        }
        for (std::size_t i = order.size(); i-- > 0;) {
            Program::press(w, Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(Focused(), order[i]) << "Shift+Tab back to " << i;
        }
    };
    round(general);
    // The arrow keys move between the alignment items and select them; Tab
    // comes back to the one selected.
    for (int i = 0; i < 6; ++i) {
        Program::press(w, Qt::Key_Tab);
    }
    ASSERT_EQ(Focused(), "RadioGroup1 Center");
    Program::press(w, Qt::Key_Down);
    EXPECT_EQ(Focused(), "RadioGroup1 Right");
    EXPECT_EQ(w->editTextAlign(), 2);
    Program::press(w, Qt::Key_Tab);
    EXPECT_EQ(Focused(), "CheckBox2");
    Program::press(w, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), "RadioGroup1 Right");
    for (int i = 0; i < 6; ++i) {
        Program::press(w, Qt::Key_Tab, Qt::ShiftModifier);
    }
    ASSERT_EQ(Focused(), general.front());
    // The arrow keys on the tabs bring the other tab.
    Program::press(w, Qt::Key_Right);
    EXPECT_EQ(Control<QTabWidget>(w, "PageControl1")->currentIndex(), 1);
    round(language);
    EXPECT_TRUE(w->isVisible());
}

// The bookmark manager's picture buttons take no focus: Insert adds the song
// selected in the song list, Delete deletes the selected bookmark.
TEST(WindowKeys, InsertAndDeleteInTheBookmarkManager) {
    Program p;
    p.main().browser().setSelectedRow(3);
    Control<QAction>(&p.main(), "Define1")->trigger();
    TBookmarksWin* w = p.secondary().BookmarksWin;
    Program::activate(w);
    auto* marks = Control<QListWidget>(w, "ListBox1");
    p.press(w, Qt::Key_Insert);
    p.press(w, Qt::Key_Insert);
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 2);
    EXPECT_EQ(marks->count(), 2);
    marks->setCurrentRow(1);
    p.press(w, Qt::Key_Delete);
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 1);
    EXPECT_EQ(marks->count(), 1);
    EXPECT_EQ(marks->currentRow(), 0);
    p.press(w, Qt::Key_Delete);
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 0);
    // Nothing left to delete: the key does nothing.
    p.press(w, Qt::Key_Delete);
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 0);
    EXPECT_TRUE(w->isVisible());
}

// The main window: F10 opens the menu bar; F5, F6 and F7 and the desktop's
// media keys press the player strip's buttons, each only while it is
// enabled.
TEST(WindowKeys, MainWindowMenuBarAndPlayerKeys) {
    Program p;
    TCantrixWin& w = p.main();
    p.press(&w, Qt::Key_F10);
    auto* bar = Control<QMenuBar>(&w, "MainMenu1");
    ASSERT_NE(bar->activeAction(), nullptr);
    EXPECT_EQ(bar->activeAction(), bar->actions().first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->activeAction()->menu()->isVisible(); }, 5000));
    bar->activeAction()->menu()->close();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    Program::activate(&w);

    auto* play = Control<QAbstractButton>(&w, "SpeedButton4");
    auto* pause = Control<QAbstractButton>(&w, "SpeedButton6");
    auto* stop = Control<QAbstractButton>(&w, "SpeedButton5");
    QSignalSpy played(play, &QAbstractButton::clicked);
    QSignalSpy paused(pause, &QAbstractButton::clicked);
    QSignalSpy stopped(stop, &QAbstractButton::clicked);
    // Idle: pause and stop are disabled, so only Play answers.
    for (int key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_MediaStop, Qt::Key_MediaPause}) {
        p.press(&w, key);
    }
    EXPECT_EQ(paused.count() + stopped.count(), 0);
    // In album order on an album header, Play says that no song is selected.
    w.browser().RadioGroup1Click(false);
    w.browser().setSelectedRow(0);
    ASSERT_TRUE(w.browser().entryText(0).rfind("Album:", 0) == 0);
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenPress(QMessageBox::Ok);
    answers.thenPress(QMessageBox::Ok);
    for (int key : {Qt::Key_F5, Qt::Key_MediaPlay, Qt::Key_MediaTogglePlayPause}) {
        p.press(&w, key);
        Program::activate(&w);
    }
    EXPECT_EQ(played.count(), 3);
    EXPECT_EQ(answers.texts, QStringList(3, QStringLiteral("No song is selected.")));
    // A melody playing: pause and stop answer their keys.
    pause->setEnabled(true);
    stop->setEnabled(true);
    p.press(&w, Qt::Key_F6);
    p.press(&w, Qt::Key_MediaTogglePlayPause);
    p.press(&w, Qt::Key_F7);
    p.press(&w, Qt::Key_MediaStop);
    EXPECT_EQ(paused.count(), 2);
    EXPECT_EQ(stopped.count(), 2);
    EXPECT_EQ(played.count(), 3);
}

}  // namespace
}  // namespace cantrix
