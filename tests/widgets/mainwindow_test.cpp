/*
 * Starts the real program windows on a scratch program directory and checks what they show and how
 * they react to clicks, keys, resizing and language files. A test builds a Started with edited
 * settings, writes further files into its directory if it needs them, then creates the windows and
 * finds controls by object name. That order matters, because the settings and the language file
 * are already used while the windows are constructed, whereas language texts reach the controls
 * when the main window is shown. The language tests use files whose texts state their own
 * position, so a text in the wrong place reveals which one it is.
 */
#include <gtest/gtest.h>

#include <QTabWidget>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>
#include <map>

#include "core/lang/langfile.h"
#include "core/library/textsprefetch.h"
#include "gui/app/programwindows.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/lang/interfacetable.h"
#include "gui/library/findwin.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/shell/infowin.h"
#include "gui/shell/stylechangewin.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "pulseserver.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// Pads the number to three digits, so 7 becomes "P007" and 103 becomes "P103". The result is both
// a line of the generated language file and the value expected on a control.
QString text(int position) {
    return QStringLiteral("P%1").arg(position, 3, 10, QLatin1Char('0'));
}

// Window titles carry the program's name before the language text, so text 42 as a title is "The
// Cantrix - P042".
QString caption(int position) {
    return QStringLiteral("The Cantrix - ") + text(position);
}

// A language file whose texts name their own positions, with comment and
// short lines between them.
std::string selfNamingLanguage(int count = 103) {
    // Positions count from 1. After each tenth text come a comment, a one-letter line and an empty
    // line, which the reader has to pass over: if one of them counted as a text, "P011" and
    // everything after it would land in the wrong place. The default of 103 ends with the last of
    // the fourteen message texts, 90 to 103.
    std::string bytes = "// Code page: 1252\r\n";
    for (int i = 1; i <= count; ++i) {
        bytes += text(i).toStdString() + "\r\n";
        if (i % 10 == 0) {
            bytes += "// a comment\r\nx\r\n\r\n";
        }
    }
    return bytes;
}

// What a control shows: a caption, a hint or a radio item.
enum class Shows { Caption, Hint, Item0, Item1, Item2 };

// Reads back the text that a place in the windows shows. Menus and actions are tried first and
// ignore the requested kind: a QAction is no widget, and a QMenu would match none of the widget
// types tested further down.
QString shown(const QObject* window, const char* name, Shows what) {
    if (auto* menu = window->findChild<QMenu*>(QLatin1String(name))) {
        return menu->title();
    }
    if (auto* action = window->findChild<QAction*>(QLatin1String(name))) {
        return action->text();
    }
    auto* w = Control(window, name);
    // The hint has to be answered before the type checks, since a button such as SpeedButton1 has
    // both a caption and a hint and would otherwise return its caption.
    if (what == Shows::Hint) {
        return w->toolTip();
    }
    // Anything other than an item request gives the group's title, so Caption needs no case of its
    // own.
    if (auto* group = qobject_cast<RadioGroup*>(w)) {
        return what == Shows::Item0   ? group->itemText(0)
               : what == Shows::Item1 ? group->itemText(1)
               : what == Shows::Item2 ? group->itemText(2)
                                      : group->title();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->text();
    }
    // A control of an unexpected type gives a string that no expected text equals, so the
    // comparison fails with a readable message.
    return QStringLiteral("<no text>");
}

// One program run in its own directory. The directory is declared before the windows, so the
// windows are destroyed first, while their files still exist. The constructor writes just the
// settings; until start() or the test itself fills the windows pointer, main() and secondary()
// must not be called, as they dereference it.
struct Started {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    explicit Started(const std::function<void(SettingsSnapshot&)>& edit = {}) {
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile(edit));
    }
    // Creates the windows and shows the main one, which also applies the language. Tests that need
    // the state before showing, or that must prepare answers to dialogs, fill the pointer
    // themselves. On a second call the new windows would be built before the old ones are
    // destroyed, so reset the pointer first.
    TCantrixWin& start() {
        windows = std::make_unique<ProgramWindows>(dir.path());
        windows->main().show();
        return windows->main();
    }
    TCantrixWin& main() { return windows->main(); }
    const SecondaryWindows& secondary() { return windows->secondary(); }
};

TEST(MainWindow, StartsWithTheListFilledAndSongOneShown) {
    const test::NoSoundDevice noSound;  // also on a desktop with a sound server
    Started p;
    TCantrixWin& w = p.start();
    auto* list = Control<SongListView>(&w, "ListBox1");
    EXPECT_EQ(Control(&w, "TileImage1")->size(), QSize(439, 405));
    // The row count and the first title depend on the song database in the test directory; a
    // change to that data needs a change here.
    EXPECT_EQ(list->count(), 156);
    EXPECT_EQ(list->itemText(0), "1) Wake Up, Callow Bay");
    EXPECT_EQ(list->selectedRow(), 0);
    EXPECT_EQ(Control<PageView>(&w, "RichEdit1")->line(0), "Wake Up, Callow Bay");
    EXPECT_EQ(Control<RadioGroup>(&w, "RadioGroup1")->itemIndex(), 0);
    // Every secondary window exists, hidden.
    const SecondaryWindows& s = p.secondary();
    for (QWidget* sw : std::initializer_list<QWidget*>{
             s.FindWin, s.SongInfo, s.BookmarksWin, s.InfoWin, s.StyleChangeWin, s.WinampHookWin}) {
        // Asserts rather than expects, so that a missing window ends the test before the next line
        // dereferences it.
        ASSERT_NE(sw, nullptr);
        EXPECT_FALSE(sw->isVisible());
    }
    // Every menu item shows its picture; the volume control is off without a mixer.
    EXPECT_EQ(Control<QMenuBar>(&w, "MainMenu1")->actions().size(), 4);
    // Separators are actions too, so these totals include them. Adding a separator changes the
    // number just as a new item does.
    EXPECT_EQ(Control<QMenu>(&w, "PopupMenu1")->actions().size(), 11);
    for (const char* menu :
         {"File1", "Options1", "Language1", "Help1", "PopupMenu1", "PopupMenu2"}) {
        for (QAction* a : Control<QMenu>(&w, menu)->actions()) {
            EXPECT_TRUE(a->isSeparator() || !a->icon().isNull()) << a->objectName().toStdString();
        }
    }
    EXPECT_FALSE(Control(&w, "SpeedButton8")->isEnabled());

    // The spy has to be connected before the click, because it records just the signals sent after
    // its creation. A count of exactly one also catches a close that is reported twice.
    QSignalSpy closed(&w, &TCantrixWin::closed);
    Control<QAbstractButton>(&w, "SpeedButton3")->click();
    EXPECT_EQ(closed.count(), 1);
}

// Started in album order, the saved row is shown; with no row left selected
// (a saved row past the list's end), the page is the one the change of order
// shows, the first album's.
TEST(MainWindow, StartsInAlbumOrderOnTheSavedRow) {
    // In album order row 0 is an album header and row 1 the first song below it. 99999 lies past
    // the end and must leave nothing selected instead of being moved to the nearest row.
    for (int savedRow : {1, 0, 99999}) {
        Started p([savedRow](SettingsSnapshot& s) {
            s.sortByNames = false;
            s.selectedRow = savedRow;
        });
        TCantrixWin& w = p.start();
        auto* list = Control<SongListView>(&w, "ListBox1");
        const PageView* page = Control<PageView>(&w, "RichEdit1");
        EXPECT_EQ(Control<RadioGroup>(&w, "RadioGroup1")->itemIndex(), 1) << savedRow;
        ASSERT_TRUE(IsAlbumHeader(list->itemText(0))) << savedRow;
        if (savedRow == 1) {
            EXPECT_EQ(list->selectedRow(), 1);
            // Song rows below a header are indented, so the indent is cut off to get the bare
            // title. The page's line may have leading spaces of its own, which are stripped before
            // the two are compared.
            std::string title = list->itemText(1).substr(kAlbumEntryIndent.size());
            std::string shown = page->line(0);
            StripLeadingSpaces(shown);
            EXPECT_EQ(shown, title);
        } else {
            // Saved row 0 stays selected, while 99999 gives -1. The page checks that follow are
            // the same for both: the first album's name, then its heading for the songs.
            EXPECT_EQ(list->selectedRow(), savedRow == 0 ? 0 : -1);
            EXPECT_EQ(page->line(0), list->itemText(0)) << savedRow;
            EXPECT_EQ(page->line(1), "Songs:") << savedRow;
        }
    }
}

// The database read ahead while the toolkit starts gives the list and the
// page the program's own read gives, in either order; a file changed after
// it was read ahead is read again.
TEST(MainWindow, StartsFromTheDatabaseReadAheadAsFromItsOwnRead) {
    // Puts all rows and the page's first line into one vector, so a single comparison covers both.
    // Inside this test the lambda hides the file's function of the same name.
    const auto shown = [](TCantrixWin& w) {
        const auto* list = Control<SongListView>(&w, "ListBox1");
        std::vector<std::string> rows;
        for (int row = 0; row < list->count(); ++row) {
            rows.push_back(list->itemText(row));
        }
        rows.push_back("page: " + Control<PageView>(&w, "RichEdit1")->line(0));
        return rows;
    };
    for (bool byNames : {true, false}) {
        SCOPED_TRACE(byNames ? "by names" : "by albums");
        Started p([byNames](SettingsSnapshot& s) {
            s.sortByNames = byNames;
            s.selectedRow = 2;
        });
        const std::vector<std::string> ownRead = shown(p.start());
        // The first program is closed before any reading ahead begins. Destroying the windows
        // saves the settings, as the last test in the file relies on, and the settings file is one
        // of the two files handed to the read-ahead.
        p.windows.reset();
        // Each call starts a fresh read-ahead, so the second half of the test does not reuse the
        // result of the first.
        const auto readAhead = [&p] {
            return std::make_shared<TextsPrefetch>(p.dir.path() + std::string(kTextsFileName),
                                                   p.dir.path() + "Cantrix.dat");
        };
        // No wait() here: the read may still be running when the windows ask for its result, as in
        // a normal start. The windows are also compared without being shown, so the list and page
        // must be filled during construction.
        p.windows = std::make_unique<ProgramWindows>(p.dir.path(), std::string(), readAhead());
        EXPECT_EQ(shown(p.main()), ownRead);
        // Two empty lists would compare equal, so this makes sure that real data was compared.
        ASSERT_GT(ownRead.size(), 100U);
        p.windows.reset();

        // Waiting makes sure the old file has been read completely before it is replaced. Without
        // it the read-ahead could pick up the new content, and the test would pass without the
        // second read it is meant to prove.
        const auto prefetch = readAhead();
        prefetch->wait();
        p.dir.write(QStringLiteral("Texts.lrb"),
                    "-\r\nOnly Song\r\nWords: A\r\nAlbum: 9 VOLT HEART\r\nla\r\n-\r\n");
        p.windows = std::make_unique<ProgramWindows>(p.dir.path(), std::string(), prefetch);
        // By names the single song is row 0 and numbered. By albums row 0 is the header, so the
        // song is row 1, indented by three spaces and without a number.
        EXPECT_EQ(Control<SongListView>(&p.main(), "ListBox1")->itemText(byNames ? 0 : 1),
                  byNames ? "1) Only Song" : "   Only Song");
    }
}

// A right click opens the list's pop-up menu and leaves the selection, and
// so the page, as they were.
TEST(MainWindow, ARightClickInTheSongListOnlyOpensItsMenu) {
    Started p;
    TCantrixWin& w = p.start();
    auto* list = Control<SongListView>(&w, "ListBox1");
    auto* page = Control<PageView>(&w, "RichEdit1");
    auto* menu = Control<QMenu>(&w, "PopupMenu2");
    auto rowCentre = [list](int row) { return list->rowRect(row).center(); };
    // Selects row 4 first, so that the right click on row 1 would visibly move the selection if it
    // were treated like a left click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(4));
    ASSERT_EQ(list->selectedRow(), 4);
    ASSERT_EQ(page->line(0), "Homecoming");

    const QPoint at = rowCentre(1);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, at);
    // QTest's press and release do not produce a context menu event, which normally comes from the
    // platform, so it is sent by hand at the same point. sendEvent returns after the event is
    // handled; the visibility check right after it therefore needs a menu that opens without
    // blocking.
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &request);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_EQ(list->selectedRow(), 4);
    EXPECT_EQ(page->line(0), "Homecoming");
    // The keyboard still moves the selection, and the page with it.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->selectedRow(), 5);
    // Row 5 begins with "6) ", three characters that the page does not show. This cut fits
    // one-digit numbers, that is rows 0 to 8; row 9 would need four.
    EXPECT_EQ(page->line(0), list->itemText(5).substr(3));
}

// The player strip and the buttons keep their distance to the bottom and
// right edges, the tracks stretch, the list keeps its width and the page
// takes the rest; no two controls ever overlap and none leaves the window.
// Either "Word Wrap" item switches the page's wrap; both check marks and the
// scroll bars follow (both bars without wrap, the vertical one with it).
TEST(MainWindow, WordWrapItemsSwitchThePageAndCheckTogether) {
    Started p;
    p.start();
    auto* wrap1 = Control<QAction>(&p.main(), "WordWrap1");
    auto* wrap2 = Control<QAction>(&p.main(), "WordWrap2");
    auto* page = Control<PageView>(&p.main(), "RichEdit1");
    ASSERT_TRUE(page->wordWrap());
    ASSERT_TRUE(wrap1->isChecked());
    // The first item turns the wrap off and the second turns it on again. Had each item kept its
    // own state, the second trigger would not bring back both the wrap and the first item's check
    // mark.
    wrap1->trigger();
    EXPECT_FALSE(page->wordWrap());
    EXPECT_FALSE(wrap1->isChecked());
    EXPECT_FALSE(wrap2->isChecked());
    EXPECT_EQ(page->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(page->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    wrap2->trigger();
    EXPECT_TRUE(page->wordWrap());
    EXPECT_TRUE(wrap1->isChecked());
    EXPECT_TRUE(wrap2->isChecked());
    EXPECT_EQ(page->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(MainWindow, ResizingKeepsTheStripAtTheEdgesAndTheListWidth) {
    Started p;
    TCantrixWin& w = p.start();
    // SpeedButton7 and SpeedButton8 are left out on purpose: they are the thumbs lying on Bevel1
    // and Bevel2 and would fail the overlap check. They are tested at the end of the loop instead.
    const char* const strip[] = {"Panel1",       "RadioGroup1",  "Bevel1",      "SpeedButton4",
                                 "SpeedButton6", "SpeedButton5", "Label1",      "SpeedButton1",
                                 "SpeedButton2", "Bevel2",       "SpeedButton3"};
    // The starting geometry is the reference for every size below. Expected positions are offsets
    // from it, so an error that builds up from one resize to the next shows.
    std::map<std::string, QRect> design;
    for (const char* name : strip) {
        design[name] = Control(&w, name)->geometry();
    }
    const int listWidth = Control(&w, "ListBox1")->width();
    const int designWidth = w.outerWidth();
    const int designHeight = w.outerHeight();

    // The window goes from size to size without a restart: small, wider and taller, large, and
    // back to narrow. The last step checks that shrinking undoes what growing did.
    for (QSize size : {QSize(447, 300), QSize(547, 451), QSize(900, 700), QSize(447, 451)}) {
        w.setOuterSize(size.width(), size.height());
        // The differences can be negative. With a starting width of 447, a width of 900 gives 453
        // and 447 gives 0; a height below the starting one moves the strip up.
        const int dw = size.width() - designWidth;
        const int dh = size.height() - designHeight;
        const QRect client = Control(&w, "TileImage1")->rect();
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        std::vector<QRect> placed;
        for (const char* name : strip) {
            const QRect now = Control(&w, name)->geometry();
            EXPECT_TRUE(client.contains(now)) << name;
            // Each control is compared with those placed before it, so each of the 55 pairs of the
            // eleven controls is tested once.
            for (const QRect& other : placed) {
                EXPECT_FALSE(now.intersects(other)) << name;
            }
            placed.push_back(now);
        }
        // Bottom: everything below the panel moves with the bottom edge.
        for (const char* name : strip) {
            // Panel1 is the exception because it stretches instead of moving; its size is compared
            // further down, where it takes up both differences.
            if (std::string(name) != "Panel1") {
                EXPECT_EQ(Control(&w, name)->y(), design[name].y() + dh) << name;
            }
        }
        // Right: the player buttons and Exit move with it; the tracks grow.
        for (const char* name : {"SpeedButton4", "SpeedButton6", "SpeedButton5", "SpeedButton3"}) {
            EXPECT_EQ(Control(&w, name)->x(), design[name].x() + dw) << name;
        }
        EXPECT_EQ(Control(&w, "Bevel1")->width(), design["Bevel1"].width() + dw);
        EXPECT_EQ(Control(&w, "Bevel2")->width(), design["Bevel2"].width() + dw);
        EXPECT_EQ(Control(&w, "Label1")->geometry().left(), Control(&w, "Bevel2")->x());
        EXPECT_EQ(Control(&w, "Panel1")->size(), design["Panel1"].size() + QSize(dw, dh));
        EXPECT_EQ(Control(&w, "ListBox1")->width(), listWidth);
        // The thumbs stay on their tracks.
        EXPECT_TRUE(
            Control(&w, "Bevel1")->geometry().contains(Control(&w, "SpeedButton7")->geometry()));
        EXPECT_TRUE(
            Control(&w, "Bevel2")->geometry().contains(Control(&w, "SpeedButton8")->geometry()));
    }
}

TEST(Language, EveryTextGoesToItsPlace) {
    // The settings hold the path with a backslash while the file is written with a forward slash,
    // so the program has to translate the separator to find it. The path shown on the language tab
    // keeps the backslash.
    Started p([](SettingsSnapshot& s) { s.langFile = "Lang\\Test.lng"; });
    p.dir.write(QStringLiteral("Lang/Test.lng"), selfNamingLanguage());
    TCantrixWin& w = p.start();
    const SecondaryWindows& s = p.secondary();

    // One expected text: the window to search, the control's name, which of its texts to read, and
    // the text's position in the language file counted from 1. The window is part of the key
    // because names such as SpeedButton1 occur in several windows.
    struct Place {
        const QObject* window;
        const char* control;
        Shows what;
        int position;
    };
    // Positions absent from this table are checked after the loop: the language's own two texts,
    // window titles, tab names, joined labels, the search button's two captions and the messages.
    // Together they cover 1 to 103, so a new text needs an entry in one of these places.
    const Place places[] = {
        {&w, "RadioGroup1", Shows::Caption, 3},
        {&w, "RadioGroup1", Shows::Item0, 4},
        {&w, "RadioGroup1", Shows::Item1, 5},
        {&w, "SpeedButton1", Shows::Caption, 6},
        {&w, "SpeedButton2", Shows::Caption, 7},
        {&w, "SpeedButton3", Shows::Caption, 8},
        {&w, "SpeedButton1", Shows::Hint, 9},
        {&w, "SpeedButton2", Shows::Hint, 10},
        {&w, "SpeedButton3", Shows::Hint, 11},
        {&w, "SpeedButton4", Shows::Hint, 12},
        {&w, "SpeedButton6", Shows::Hint, 13},
        {&w, "SpeedButton5", Shows::Hint, 14},
        // Texts 15 and 16 are the hints of a track and its thumb.
        {&w, "Bevel1", Shows::Hint, 15},
        {&w, "SpeedButton7", Shows::Hint, 15},
        {&w, "Bevel2", Shows::Hint, 16},
        {&w, "SpeedButton8", Shows::Hint, 16},
        {&w, "File1", Shows::Caption, 17},
        // Texts 18 to 23 each name a main menu item and a pop-up item.
        {&w, "Savesongas", Shows::Caption, 18},
        {&w, "SaveSongAs1", Shows::Caption, 18},
        {&w, "SaveAppropriateMelodyFileAs1", Shows::Caption, 19},
        {&w, "Save1", Shows::Caption, 19},
        {&w, "Print1", Shows::Caption, 20},
        {&w, "Printsongtext1", Shows::Caption, 20},
        {&w, "ChangeSongsFont1", Shows::Caption, 21},
        {&w, "Changesongstyle1", Shows::Caption, 21},
        {&w, "WordWrap1", Shows::Caption, 22},
        {&w, "WordWrap2", Shows::Caption, 22},
        {&w, "Search1", Shows::Caption, 23},
        {&w, "Search2", Shows::Caption, 23},
        {&w, "SongInfo1", Shows::Caption, 24},
        {&w, "Exit1", Shows::Caption, 25},
        {&w, "Options1", Shows::Caption, 26},
        {&w, "Define1", Shows::Caption, 27},
        {&w, "Language1", Shows::Caption, 28},
        {&w, "ChooseProgramLanguage1", Shows::Caption, 29},
        {&w, "Help1", Shows::Caption, 30},
        {&w, "EnglishHelp1", Shows::Caption, 31},
        {&w, "Help2", Shows::Caption, 32},
        {&w, "Mailtoauthors1", Shows::Caption, 33},
        {&w, "EngForum1", Shows::Caption, 34},
        {&w, "forum1", Shows::Caption, 35},
        {&w, "GotoofficialWebsite1", Shows::Caption, 36},
        {&w, "About1", Shows::Caption, 37},
        {&w, "Copy1", Shows::Caption, 38},
        {&w, "CopyAllSongTextToBuffer1", Shows::Caption, 39},
        {&w, "AddSongTotheBookmarks1", Shows::Caption, 40},
        {&w, "Change1", Shows::Caption, 41},
        {s.FindWin, "Label4", Shows::Caption, 43},
        {s.FindWin, "Label1", Shows::Caption, 44},
        {s.FindWin, "RadioGroup1", Shows::Caption, 45},
        {s.FindWin, "RadioGroup1", Shows::Item0, 46},
        {s.FindWin, "RadioGroup1", Shows::Item1, 47},
        {s.FindWin, "Label3", Shows::Caption, 48},
        {s.FindWin, "Label2", Shows::Caption, 49},
        {s.FindWin, "SpeedButton2", Shows::Caption, 52},
        {s.BookmarksWin, "SpeedButton1", Shows::Hint, 56},
        {s.BookmarksWin, "SpeedButton2", Shows::Hint, 57},
        {s.BookmarksWin, "SpeedButton3", Shows::Hint, 58},
        {s.SongInfo, "SpeedButton1", Shows::Caption, 54},
        {s.InfoWin, "SpeedButton3", Shows::Hint, 60},
        {s.InfoWin, "SpeedButton4", Shows::Hint, 61},
        {s.InfoWin, "SpeedButton2", Shows::Caption, 62},
        {s.StyleChangeWin, "SpeedButton3", Shows::Caption, 66},
        {s.StyleChangeWin, "SpeedButton4", Shows::Caption, 67},
        {s.StyleChangeWin, "SpeedButton5", Shows::Caption, 68},
        {s.StyleChangeWin, "SpeedButton6", Shows::Caption, 69},
        {s.StyleChangeWin, "Label1", Shows::Caption, 70},
        {s.StyleChangeWin, "Label2", Shows::Caption, 71},
        {s.StyleChangeWin, "RadioGroup1", Shows::Caption, 72},
        {s.StyleChangeWin, "RadioGroup1", Shows::Item0, 73},
        {s.StyleChangeWin, "RadioGroup1", Shows::Item1, 74},
        {s.StyleChangeWin, "RadioGroup1", Shows::Item2, 75},
        {s.StyleChangeWin, "Label8", Shows::Caption, 76},
        {s.StyleChangeWin, "Label7", Shows::Caption, 77},
        {s.StyleChangeWin, "SpeedButton1", Shows::Caption, 78},
        {s.StyleChangeWin, "SpeedButton2", Shows::Caption, 79},
        {s.StyleChangeWin, "SpeedButton7", Shows::Caption, 83},
        {s.StyleChangeWin, "Label6", Shows::Caption, 84},
        {s.WinampHookWin, "Label1", Shows::Caption, 86},
        {s.WinampHookWin, "Label2", Shows::Caption, 87},
        {s.WinampHookWin, "SpeedButton1", Shows::Caption, 88},
        {s.WinampHookWin, "SpeedButton3", Shows::Caption, 89},
    };
    for (const Place& place : places) {
        EXPECT_EQ(shown(place.window, place.control, place.what), text(place.position))
            << place.control << " should show text " << place.position;
    }
    EXPECT_EQ(w.languageName(), "P001");
    EXPECT_EQ(s.FindWin->windowTitle(), caption(42));
    EXPECT_EQ(s.SongInfo->windowTitle(), caption(53));
    EXPECT_EQ(s.BookmarksWin->windowTitle(), caption(55));
    EXPECT_EQ(s.InfoWin->windowTitle(), caption(59));
    EXPECT_EQ(s.StyleChangeWin->windowTitle(), caption(63));
    auto* tabs = Control<QTabWidget>(s.StyleChangeWin, "PageControl1");
    EXPECT_EQ(tabs->tabText(0), text(64));
    EXPECT_EQ(tabs->tabText(1), text(65));
    // The language tab joins its labels to texts 1 and 2 and the file in use.
    const QString fileLine = text(82) + QStringLiteral(" Lang\\Test.lng");
    EXPECT_EQ(shown(s.StyleChangeWin, "Label3", Shows::Caption),
              text(80) + QStringLiteral(" ") + text(1));
    EXPECT_EQ(shown(s.StyleChangeWin, "Label5", Shows::Caption),
              text(81) + QStringLiteral(" ") + text(2));
    EXPECT_EQ(shown(s.StyleChangeWin, "Label4", Shows::Caption), fileLine);
    EXPECT_EQ(shown(s.StyleChangeWin, "Label4", Shows::Hint), fileLine);
    EXPECT_EQ(s.WinampHookWin->windowTitle(), caption(85));
    // The size is asserted before indexing. Message i is text 90 + i, so index 13 is text 103, the
    // last in the file.
    ASSERT_EQ(w.messageTexts().size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(w.messageTexts()[i], text(90 + i));
    }
    // The search button's captions arrive when the window shows.
    auto* findButton = Control<QAbstractButton>(s.FindWin, "SpeedButton1");
    // Before the window opens the button must not have text 50 yet. Opening sets it, and one click
    // on the check box switches it to text 51. openModal() has to return while the window is still
    // open for these steps to run.
    EXPECT_NE(findButton->text(), text(50));
    s.FindWin->openModal();
    EXPECT_EQ(findButton->text(), text(50));
    Control<QAbstractButton>(s.FindWin, "CheckBox2")->click();
    EXPECT_EQ(findButton->text(), text(51));
    s.FindWin->closeModal();
}

// A file with fewer texts than places starts again from its first text.
TEST(Language, AShortFileRepeatsFromItsFirstText) {
    Started p([](SettingsSnapshot& s) { s.langFile = "Lang\\Short.lng"; });
    p.dir.write(QStringLiteral("Lang/Short.lng"), selfNamingLanguage(50));
    TCantrixWin& w = p.start();
    // With 50 texts, position p shows text (p - 1) % 50 + 1. Title 42 is unaffected, 55 becomes 5
    // and 85 becomes 35; the messages at 90 and 103 become 40 and 3.
    EXPECT_EQ(p.secondary().FindWin->windowTitle(), caption(42));
    EXPECT_EQ(p.secondary().BookmarksWin->windowTitle(), caption(5));
    EXPECT_EQ(p.secondary().WinampHookWin->windowTitle(), caption(35));
    ASSERT_EQ(w.messageTexts().size(), 14);
    EXPECT_EQ(w.messageTexts()[0], text(40));
    EXPECT_EQ(w.messageTexts()[13], text(3));
}

// Every control that has a text before the language is applied shows the
// same text in English: the English file is the program's own English. Where
// one text serves a menu item and its pop-up twin, the menu item's wording
// is the one both show.
TEST(Language, EnglishShowsTheWindowsOwnTexts) {
    Started p;
    // Not start(), because showing the window applies the language and the texts from before that
    // would be lost.
    p.windows = std::make_unique<ProgramWindows>(p.dir.path());
    TCantrixWin& w = p.main();
    const SecondaryWindows& s = p.secondary();
    const std::pair<const char*, QWidget*> windows[] = {{"main", &w},
                                                        {"search", s.FindWin},
                                                        {"songinfo", s.SongInfo},
                                                        {"bookmarks", s.BookmarksWin},
                                                        {"about", s.InfoWin},
                                                        {"style", s.StyleChangeWin}};
    // Collects texts under keys such as "main.File1" or, for a radio item, "search.RadioGroup1.0".
    // The window's prefix keeps equal control names apart. Objects without a name are skipped, as
    // they would share one key and overwrite each other.
    auto texts = [&windows] {
        std::map<std::string, QString> all;
        for (auto [windowName, window] : windows) {
            const std::string prefix = windowName + std::string(".");
            all[prefix + "caption"] = window->windowTitle();
            for (QAction* a : window->findChildren<QAction*>()) {
                if (!a->isSeparator() && !a->objectName().isEmpty()) {
                    all[prefix + a->objectName().toStdString()] = a->text();
                }
            }
            for (QWidget* c : window->findChildren<QWidget*>()) {
                const std::string name = prefix + c->objectName().toStdString();
                if (c->objectName().isEmpty()) {
                    continue;
                }
                if (auto* group = qobject_cast<RadioGroup*>(c)) {
                    all[name] = group->title();
                    for (int i = 0; i < group->count(); ++i) {
                        all[name + "." + std::to_string(i)] = group->itemText(i);
                    }
                } else if (auto* menu = qobject_cast<QMenu*>(c)) {
                    all[name] = menu->title();
                } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
                    all[name] = button->text();
                } else if (auto* label = qobject_cast<QLabel*>(c)) {
                    all[name] = label->text();
                }
            }
        }
        return all;
    };
    const std::map<std::string, QString> design = texts();
    // Guards the comparison loop, which would pass without checking anything if the first
    // collection were empty.
    ASSERT_GT(design.size(), 50u);
    w.show();
    const std::map<std::string, QString> english = texts();
    // The expected wording for pop-up items whose text before the language is applied differs from
    // that of their main menu twin.
    const std::map<std::string, QString> twins = {
        {"main.SaveSongAs1", QStringLiteral("Save Song &As...")},
        {"main.Changesongstyle1", QStringLiteral("Change Songs &Styles...")},
    };
    for (const auto& [name, before] : design) {
        if (before.isEmpty()) {
            continue;  // no text until the language gives one
        }
        const auto twin = twins.find(name);
        // at() throws when a control from the first collection is missing in the second, so a
        // control that vanishes or loses its name fails the test too.
        EXPECT_EQ(english.at(name), twin != twins.end() ? twin->second : before) << name;
    }
    // The search button: "Find Next" with "Global search" off.
    s.FindWin->openModal();
    Control<QAbstractButton>(s.FindWin, "CheckBox2")->click();
    EXPECT_EQ(Control<QAbstractButton>(s.FindWin, "SpeedButton1")->text(),
              QStringLiteral("Find Next"));
    s.FindWin->closeModal();
}

TEST(Language, RussianIsShownInItsCodePage) {
    Started p([](SettingsSnapshot& s) { s.langFile = "Lang\\Russian.lng"; });
    TCantrixWin& w = p.start();
    // Parses the same file again to get the expected text in the file's own bytes. Index 2 counts
    // from zero and is therefore text 3, the title of RadioGroup1.
    LineReader in = LineReader::openFile(p.dir.path() + "Lang/Russian.lng");
    const LanguageFileTexts texts = ParseLanguageFile(in);
    ASSERT_EQ(texts.texts.size(), static_cast<std::size_t>(kLanguageTextCount));
    QStringDecoder cp1251("windows-1251");
    const QString sortCaption = cp1251.decode(QByteArray::fromStdString(texts.texts.at(2)));
    EXPECT_EQ(Control<RadioGroup>(&w, "RadioGroup1")->title(), sortCaption);
    // Checks that the expected text itself is Cyrillic; otherwise a title of plain Latin letters
    // would match and prove nothing about the code page.
    EXPECT_EQ(sortCaption.at(0).script(), QChar::Script_Cyrillic);
    // The name is compared as undecoded bytes of the code page, unlike the title above, which is
    // Unicode by the time it is on screen.
    EXPECT_EQ(w.languageName(), "\xD0\xD3\xD1\xD1\xCA\xC8\xC9");
}

TEST(Language, AMissingFileWithTheChoiceDeclinedEndsTheProgram) {
    Started p([](SettingsSnapshot& s) { s.langFile = "Lang\\Missing.lng"; });
    // The dialogs open while the windows are being constructed, so the answers must be queued
    // before that, in the order in which the dialogs appear: first the error box, then the file
    // choice.
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenChooseFile(QString());
    p.windows = std::make_unique<ProgramWindows>(p.dir.path());
    TCantrixWin& w = p.main();
    ASSERT_EQ(answers.texts.size(), 1);
    // The list of kinds proves the order of the two dialogs and that no third one followed. Just
    // the error box adds to the texts, hence one text for two dialogs.
    EXPECT_EQ(answers.kinds, (QStringList{QStringLiteral("error"), QStringLiteral("file")}));
    EXPECT_EQ(answers.texts[0],
              QStringLiteral("A following error occur in the language module:\n"
                             "Can't open a language file Lang\\Missing.lng !\n"
                             "Choose please LNG file. Otherwise program can't start."));
    EXPECT_TRUE(w.lang().Failed());
    QSignalSpy closed(&w, &TCantrixWin::closed);
    w.show();
    // wait() succeeds only for a signal that arrives while it runs. The close must therefore come
    // from the event loop after show() has returned, not from within it. The windows object stays
    // alive, so its state can still be read below.
    EXPECT_TRUE(closed.wait(2000));
    // The message list keeps its fourteen entries without a language, so code that indexes it
    // stays in range; here the first is checked to be empty. Titles likewise shrink to their fixed
    // prefix.
    EXPECT_TRUE(w.messageTexts().size() == 14 && w.messageTexts()[0].isEmpty());
    EXPECT_EQ(Control<RadioGroup>(&w, "RadioGroup1")->title(), QString());
    EXPECT_EQ(p.secondary().FindWin->windowTitle(), QStringLiteral("The Cantrix - "));
}

TEST(Language, AMissingFileWithAnotherFileChosenStartsInThatLanguage) {
    Started p([](SettingsSnapshot& s) { s.langFile = "Lang\\Missing.lng"; });
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenChooseFile(p.dir.file(QStringLiteral("Lang/Russian.lng")));
    {
        // The inner block ends the life of the reference to the main window together with the
        // windows, so nothing after the reset can use it.
        p.windows = std::make_unique<ProgramWindows>(p.dir.path());
        TCantrixWin& w = p.main();
        EXPECT_FALSE(w.lang().Failed());
        // While the program runs, the chosen file is held with its full path; the shortened form
        // appears when the settings are written.
        EXPECT_EQ(w.store().langFile(), p.dir.path() + "Lang/Russian.lng");
        w.show();
        EXPECT_EQ(w.languageName(), "\xD0\xD3\xD1\xD1\xCA\xC8\xC9");
        // Destroying the windows writes the settings, so this has to happen before the file is
        // read below.
        p.windows.reset();
    }
    // Saved relative to the program directory.
    EXPECT_NE(p.dir.read(QStringLiteral("Cantrix.dat")).find("LangFile:Lang/Russian.lng\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace cantrix
