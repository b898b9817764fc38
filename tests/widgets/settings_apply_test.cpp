// How the main window applies what the settings file holds: where it opens,
// what it stores at exit, and that no number in the file breaks the window.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <climits>

#include "gui/app/cantrixwin.h"
#include "gui/app/panelsplitter.h"
#include "gui/app/programwindows.h"
#include "gui/app/splash.h"
#include "gui/library/songlistview.h"
#include "gui/widgets/pageview.h"
#include "testsupport.h"

namespace cantrix {
namespace {

// The settings file's line `key` (e.g. "BWW:") as the program wrote it.
std::string Line(const std::string& file, const std::string& key) {
    // The added line break lets the first line match like the others, and a key counts only at the
    // start of a line. A key that is not there gives an empty string.
    const std::string lines = "\r\n" + file;
    const std::size_t at = lines.find("\r\n" + key);
    if (at == std::string::npos) {
        return {};
    }
    // `at` points to the line break before the key, so the line starts two bytes on. Without a
    // closing line break, `find` gives npos and `substr` takes the rest of the file.
    const std::size_t start = at + 2;
    return lines.substr(start, lines.find("\r\n", start) - start);
}

// The part of the primary screen left over by panels and docks. It need not start at (0, 0), so
// positions are worked out from its corner.
QRect ScreenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A program run on a settings file of the test's own. `windows` is declared after `dir` and so
// destroyed first, while the folder is still there to save into. After `exit()`, `main()` and
// `child()` must not be called.
struct Program {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    explicit Program(const std::string& settings) {
        dir.write(QStringLiteral("Cantrix.dat"), settings);
        windows = std::make_unique<ProgramWindows>(dir.path());
    }
    TCantrixWin& main() { return windows->main(); }
    template <typename T>
    T* child(const char* name) {
        // Null when no descendant has both this type and this object name.
        return main().findChild<T*>(QLatin1String(name));
    }
    // Ends the program (the settings are saved) and returns the file.
    std::string exit() {
        windows.reset();
        return dir.read(QStringLiteral("Cantrix.dat"));
    }
};

// The spare space is halved on each side: in a 1920 x 1080 area at (0, 0), a 700 x 520 window
// opens at (610, 280). Where the window is larger than the area, the offset would be negative and
// is held at the area's corner.
TEST(SettingsApply, TheWindowOpensCentredAtItsStoredSize) {
    const QRect area = ScreenArea();
    ASSERT_GT(area.width(), 700);
    ASSERT_GT(area.height(), 520);
    Program p(test::SettingsFile([](SettingsSnapshot& s) {
        s.width = 700;
        s.height = 520;
    }));
    TCantrixWin& w = p.main();
    ASSERT_EQ(w.outerWidth(), 700);
    ASSERT_EQ(w.outerHeight(), 520);
    const QPoint expected(area.x() + (area.width() - 700) / 2,
                          area.y() + (area.height() - 520) / 2);
    EXPECT_EQ(w.pos(), expected);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Checked again because showing the window hands it to the window manager, which could move
    // it.
    EXPECT_EQ(w.pos(), expected);

    // Larger than the screen: the top left corner, and with it the title
    // bar, stays on the screen.
    Program big(test::SettingsFile([&](SettingsSnapshot& s) {
        // Plain centring would put this window 150 pixels left of the area and 100 above it.
        s.width = area.width() + 300;
        s.height = area.height() + 200;
    }));
    EXPECT_EQ(big.main().outerWidth(), area.width() + 300);
    EXPECT_EQ(big.main().pos(), area.topLeft());

    // The arithmetic on its own, with sizes no screen has.
    EXPECT_EQ(CentredTopLeft(QRect(10, 20, 800, 600), QSize(INT_MAX, INT_MAX)), QPoint(10, 20));
    EXPECT_EQ(CentredTopLeft(QRect(0, 0, 800, 600), QSize(400, 300)), QPoint(200, 150));
}

// The size saved is the one the window has while maximised, not the 500 x 400 it was opened with.
TEST(SettingsApply, AMaximisedWindowStoresItsMaximisedSize) {
    Program p(test::SettingsFile([](SettingsSnapshot& s) {
        s.width = 500;
        s.height = 400;
    }));
    TCantrixWin& w = p.main();
    w.showMaximized();
    // The window manager may maximise some time after the call, so both the state and the new size
    // are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMaximized() && w.outerWidth() > 500; }, 5000));
    // Read before `exit()`, which destroys the window that `w` refers to.
    const int width = w.outerWidth();
    const int height = w.outerHeight();
    ASSERT_GT(width, 500);
    ASSERT_GT(height, 400);
    const std::string saved = p.exit();
    EXPECT_EQ(Line(saved, "BWW:"), "BWW:" + std::to_string(width));
    EXPECT_EQ(Line(saved, "BWH:"), "BWH:" + std::to_string(height));
    EXPECT_EQ(Line(saved, "BWS:"), "BWS:Max");
}

// Whatever the stored number, list, splitter and page must share the panel's width: the list keeps
// at least 2 pixels, the splitter starts where the list ends, and the page may shrink to nothing.
TEST(SettingsApply, AnySplitterPositionLeavesTheSplitterInsideThePanel) {
    for (const int position : {INT_MAX, INT_MIN, 100000, -5, 0, 1}) {
        SCOPED_TRACE("SP:" + std::to_string(position));
        Program p(test::SettingsFile([&](SettingsSnapshot& s) { s.splitterPosition = position; }));
        p.main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.main()));
        auto* list = p.child<SongListView>("ListBox1");
        auto* page = p.child<PageView>("RichEdit1");
        auto* splitter = p.main().findChild<PanelSplitter*>();
        ASSERT_TRUE(list && page && splitter);
        const QWidget* panel = list->parentWidget();
        EXPECT_GE(list->width(), 2);
        EXPECT_EQ(splitter->x(), list->x() + list->width());
        // QRect's `right()` is x + width - 1, so the panel's last column is its width less one.
        EXPECT_LE(splitter->geometry().right(), panel->width() - 1);
        EXPECT_GE(page->width(), 0);
        EXPECT_LE(page->geometry().right(), panel->width() - 1);
        // A later resize lays out from there without overflow.
        p.main().setOuterSize(600, 450);
        EXPECT_LE(splitter->geometry().right(), panel->width() - 1);
    }

    // A position inside the panel comes back exactly, run after run.
    Program p(test::SettingsFile([](SettingsSnapshot& s) { s.splitterPosition = 250; }));
    EXPECT_EQ(Line(p.exit(), "SP:"), "SP:250");
}

// An extreme height is limited only for display; the saved file repeats the number it was given.
// INT_MIN is a case of its own, as its negation does not fit in an int.
TEST(SettingsApply, AnyListFontHeightGivesAUsableListAndIsKept) {
    for (const int height : {INT_MIN, INT_MAX, 46341, -46341, 0}) {
        SCOPED_TRACE("Height:" + std::to_string(height));
        Program p(test::SettingsFile([&](SettingsSnapshot& s) { s.songListFont.height = height; }));
        p.main().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p.main()));
        auto* list = p.child<SongListView>("ListBox1");
        ASSERT_NE(list, nullptr);
        // QFontInfo reports the font really in use, where `font()` alone would give the one
        // requested.
        EXPECT_LE(QFontInfo(list->font()).pixelSize(), kMaxFontPixels);
        EXPECT_GT(list->count(), 0);
        EXPECT_EQ(list->selectedRow(), 0);
        const std::string saved = p.exit();
        const std::size_t block = saved.find("<SongListFont>");
        ASSERT_NE(block, std::string::npos);
        // The search starts at the block, so a Height line before it cannot match, and the closing
        // line break rules out a longer number with the same beginning.
        EXPECT_NE(saved.find("Height:" + std::to_string(height) + "\r\n", block),
                  std::string::npos);
    }
}

// The wait is made in steps of one second: 7 gives 7 waits adding up to 7000, 99999 stops at 1000
// waits, and zero or less gives none.
TEST(SettingsApply, TheSplashWaitsAtMostOneThousandSeconds) {
    struct Row {
        int splashSeconds;
        int sleeps;
    };
    for (const Row& row : {Row{99999, 1000}, Row{INT_MAX, 1000}, Row{1000, 1000}, Row{7, 7},
                           Row{0, 0}, Row{INT_MIN, 0}}) {
        SCOPED_TRACE("SplSec:" + std::to_string(row.splashSeconds));
        // Has to exist before the program, which does its splash waiting while it is being
        // constructed.
        test::CountingSplashClock clock;
        Program p(
            test::SettingsFile([&](SettingsSnapshot& s) { s.splashSeconds = row.splashSeconds; }));
        EXPECT_EQ(clock.waits, row.sleeps);
        EXPECT_EQ(clock.waited, 1000LL * row.sleeps);
        // The value stays as the file had it.
        EXPECT_EQ(Line(p.exit(), "SplSec:"), "SplSec:" + std::to_string(row.splashSeconds));
    }
}

TEST(SettingsApply, NoSplashWaitWhenTheSettingsCannotBeWritten) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), "BWW:447\r\nBWH:451\r\n");  // damaged
    // Kept in a variable because both `chmod` calls use its bytes. The read-only mode holds back
    // ordinary users but not root.
    const QByteArray path = QFile::encodeName(dir.file(QStringLiteral("Cantrix.dat")));
    ::chmod(path.constData(), 0444);
    // The answer and the clock are set up first, since the message box already appears inside the
    // ProgramWindows constructor.
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    test::CountingSplashClock clock;
    ProgramWindows windows(dir.path());
    EXPECT_TRUE(windows.main().terminateRequested());
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("Can't overwrite settings file!")});
    EXPECT_EQ(clock.waits, 0);
    ::chmod(path.constData(), 0644);
}

TEST(SettingsApply, ATooLongLineSaysWhichAndBringsBackTheDefaults) {
    std::string settings = test::SettingsFile([](SettingsSnapshot& s) {
        // The value alone fills the limit, so the key in front of it makes the line too long.
        s.langFile = std::string(kMaxSettingsLineBytes, 'x');
        s.bookmarks = {"5) Homecoming"};
        s.wordWrap = false;
    });
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    test::CountingSplashClock clock;  // the defaults wait 3 s
    Program p(settings);
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral(
                                 "Line 12 of the settings file Cantrix.dat is longer than 65536 "
                                 "bytes; it was not read.")});
    EXPECT_FALSE(p.child<PageView>("RichEdit1")->wordWrap());  // line 5 was read
    const std::string saved = p.exit();
    // The line that was not read falls back to its default, and that default is what gets saved.
    EXPECT_EQ(Line(saved, "LangFile:"), "LangFile:Lang\\English.lng");
    // The bookmark survives the unread line, and its block is the last thing in the saved file.
    EXPECT_TRUE(saved.ends_with("<bookmarks>\r\n5) Homecoming\r\n"));
}

}  // namespace
}  // namespace cantrix
