/*
 * Drives the whole program through its windows to check the bookmark manager and the saving and
 * loading of settings. A helper owns a program folder and the windows running on it; tests press
 * the real buttons and menu items, then look at the controls or at the settings file. Closing the
 * windows saves the settings, so the tests that inspect or replace the file close or restart them
 * at chosen moments. Objects that answer message boxes or count splash time must exist before the
 * step that needs them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QAbstractButton>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include "gui/app/programwindows.h"
#include "gui/companions/bookmarks.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// The folder is declared before the windows, so the windows are destroyed first and still have a
// place to save to. Control pointers belong to the current windows and must be fetched again after
// a restart.
struct Program {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    explicit Program(const std::string& settings = test::SettingsFile()) {
        dir.write(QStringLiteral("Cantrix.dat"), settings);
        start();
    }
    void start() {
        windows = std::make_unique<ProgramWindows>(dir.path());
        main().show();
    }
    // The old windows must go first: assigning new ones straight away would build them, and read
    // the settings, before the old ones had saved.
    void restart() {
        windows.reset();  // saves the settings
        start();
    }
    TCantrixWin& main() { return windows->main(); }
    SongListView* list() { return Control<SongListView>(&main(), "ListBox1"); }
    PageView* page() { return Control<PageView>(&main(), "RichEdit1"); }
    RadioGroup* order() { return Control<RadioGroup>(&main(), "RadioGroup1"); }
    QAction* define() { return Control<QAction>(&main(), "Define1"); }
    int splitterPosition() { return Control(&main(), "Splitter1")->x(); }
    // The bookmark manager's list and its delete button.
    QListWidget* marks() { return Control<QListWidget>(&manager(), "ListBox1"); }
    QAbstractButton* deleteButton() { return Control<QAbstractButton>(&manager(), "SpeedButton2"); }
    TBookmarksWin& manager() { return *windows->secondary().BookmarksWin; }
    // The texts of the Bookmarks menu's items.
    QStringList menu() {
        QStringList items;
        for (QAction* a : Control<QMenu>(&main(), "Options1")->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return items;
    }
    // Rows count from 0 and captions from 1, so in name order row 4 gives "5) ...". The call also
    // moves the main list's selection, which stays on that row.
    void add(int row) {
        main().browser().setSelectedRow(row);
        Control<QAbstractButton>(&manager(), "SpeedButton1")->click();
    }
};

TEST(Bookmarks, AddingAndDeletingKeepsTheMenuAndTheSeparator) {
    Program p;
    // With no bookmarks the menu holds just the Define item, without a separator.
    ASSERT_EQ(p.menu().size(), 1);
    // The manager does not block the caller: the trigger returns with it open and the main window
    // disabled, so the test can go on pressing buttons.
    p.define()->trigger();
    EXPECT_TRUE(p.manager().isVisible());
    EXPECT_FALSE(p.main().isEnabled());
    EXPECT_EQ(p.marks()->count(), 0);
    EXPECT_FALSE(p.deleteButton()->isEnabled());

    p.add(4);
    p.add(0);
    p.add(4);  // the same song twice gives two bookmarks
    EXPECT_EQ(
        p.menu(),
        (QStringList{p.define()->text(), QStringLiteral("-"), QStringLiteral("5) Homecoming"),
                     QStringLiteral("1) Wake Up, Callow Bay"), QStringLiteral("5) Homecoming")}));
    EXPECT_EQ(p.marks()->count(), 3);
    EXPECT_TRUE(p.deleteButton()->isEnabled());
    EXPECT_EQ(p.main().bookmarks().item(1)->icon().isNull(), false);

    // Deleting a row selects the one above; deleting the first selects none.
    p.marks()->setCurrentRow(2);
    p.deleteButton()->click();
    EXPECT_EQ(p.marks()->currentRow(), 1);
    p.marks()->setCurrentRow(0);
    // Two bookmarks were left and one goes, so the menu is down to Define, the separator and one
    // bookmark.
    p.deleteButton()->click();
    EXPECT_TRUE(p.marks()->selectedItems().isEmpty());
    EXPECT_EQ(p.menu().size(), 3);
    p.deleteButton()->click();  // nothing selected: nothing happens
    EXPECT_EQ(p.menu().size(), 3);
    p.marks()->setCurrentRow(0);
    p.deleteButton()->click();
    EXPECT_EQ(p.menu().size(), 1);  // the separator goes with the last bookmark
    EXPECT_FALSE(p.deleteButton()->isEnabled());
    Control<QAbstractButton>(&p.manager(), "SpeedButton3")->click();
    EXPECT_TRUE(p.main().isEnabled());
}

TEST(Bookmarks, WorkInEitherOrderWhicheverOrderMadeThem) {
    Program p;
    p.order()->setItemIndex(1);
    // "Cheap Guitar" (song 15) is listed under two albums.
    const std::vector<std::string> items = p.list()->items().toVector();
    // The three leading spaces mark a song under an album header. The search takes the first of
    // the two rows, the one the bookmark is expected to lead back to.
    const int first =
        static_cast<int>(std::find(items.begin(), items.end(), "   Cheap Guitar") - items.begin());
    p.define()->trigger();
    p.add(first);
    // Items 0 and 1 are Define and the separator. The caption carries the song's number, 15, and
    // not its row in the album order.
    EXPECT_EQ(p.menu().value(2), QStringLiteral("15) Cheap Guitar"));
    // A header is refused with its message.
    test::ModalAnswerer answers;
    // The answer is lined up before the click, since the message box holds up the code until it is
    // closed.
    answers.thenPress(QMessageBox::Ok);
    p.add(0);
    EXPECT_EQ(answers.texts, QStringList{p.main().messageTexts()[9]});
    Control<QAbstractButton>(&p.manager(), "SpeedButton3")->click();

    // Moves the selection away, so that the bookmark has to bring it back.
    p.main().browser().setSelectedRow(0);
    p.main().bookmarks().item(1)->trigger();
    EXPECT_EQ(p.list()->selectedRow(), first);
    EXPECT_EQ(p.page()->line(0), "Cheap Guitar");
    p.order()->setItemIndex(0);
    p.main().bookmarks().item(1)->trigger();
    // In name order song 15 stands at row 14, so the bookmark follows the song and not the row it
    // was made from.
    EXPECT_EQ(p.list()->selectedRow(), 14);
}

TEST(Bookmarks, OneHundredAtMost) {
    Program p;
    p.define()->trigger();
    // Rows 0 to 99 fill the list exactly to its limit; the next bookmark is refused.
    for (int i = 0; i < 100; ++i) {
        p.add(i);
    }
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 100);
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    p.add(100);
    EXPECT_EQ(answers.texts, QStringList{p.main().messageTexts()[10]});
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 100);
    p.marks()->setCurrentRow(50);
    p.deleteButton()->click();
    // One deletion makes room for one more, which lands at the end of the menu: row 100 is song
    // 101.
    p.add(100);
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 100);
    EXPECT_EQ(p.menu().last(), QStringLiteral("101) Northbound"));
    Control<QAbstractButton>(&p.manager(), "SpeedButton3")->click();
}

TEST(Settings, TheUsersChoicesSurviveARestart) {
    Program p;
    std::string saved;
    {
        p.main().setOuterSize(640, 520);
        // The splitter dragged 50 pixels to the right.
        QWidget* splitter = Control(&p.main(), "Splitter1");
        QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(2, 10));
        // From x = 2 to x = 52 is 50 pixels, which takes the splitter from 161 to the 211 expected
        // after the restart.
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(52, 10));
        p.main().WordWrap1Click();
        p.order()->setItemIndex(1);
        WinFont listFont = p.list()->listFont();
        listFont.name = "Courier New";
        listFont.italic = true;
        p.main().store().setSongListFont(listFont);
        p.main().store().setTextAlign(2);
        p.main().store().setFollowPlayer(false);
        p.define()->trigger();
        p.add(1);
        Control<QAbstractButton>(&p.manager(), "SpeedButton3")->click();
        // Comes last because adding the bookmark has moved the selection to row 1.
        p.main().browser().setSelectedRow(5);
    }
    p.restart();
    EXPECT_EQ(p.main().outerWidth(), 640);
    EXPECT_EQ(p.main().outerHeight(), 520);
    EXPECT_EQ(p.splitterPosition(), 211);
    EXPECT_FALSE(p.page()->wordWrap());
    EXPECT_FALSE(Control<QAction>(&p.main(), "WordWrap2")->isChecked());
    EXPECT_EQ(p.order()->itemIndex(), 1);
    EXPECT_EQ(p.list()->selectedRow(), 5);
    EXPECT_EQ(p.list()->listFont().name, "Courier New");
    EXPECT_TRUE(p.list()->listFont().italic);
    EXPECT_EQ(p.main().store().textAlign(), 2);
    // Looks at the text shown as well as the stored value, so a setting that is loaded but not
    // applied would fail.
    EXPECT_EQ(p.page()->alignmentOfLine(0), 2);
    EXPECT_FALSE(p.main().store().followPlayer());
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 1);
    // Loading and saving again changes no byte.
    saved = p.dir.read(QStringLiteral("Cantrix.dat"));
    // The restart saves and loads once more and the reset after it saves again, so the bytes have
    // to survive two further savings.
    p.restart();
    p.windows.reset();
    EXPECT_EQ(p.dir.read(QStringLiteral("Cantrix.dat")), saved);
}

TEST(Settings, AFirstStartWritesTheDefaults) {
    Program p;
    // Closing saves the settings, so it must come before the file is replaced by an empty one;
    // later it would write over it.
    p.windows.reset();
    p.dir.remove(QStringLiteral("Cantrix.dat"));
    p.dir.write(QStringLiteral("Cantrix.dat"), "");
    test::CountingSplashClock clock;
    auto windows = std::make_unique<ProgramWindows>(p.dir.path());
    EXPECT_EQ(clock.waited, 3000);  // the default splash time
    const std::string first = p.dir.read(QStringLiteral("Cantrix.dat"));
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // file's beginning.
    EXPECT_EQ(first.rfind("BWW:447\r\nBWH:451\r\nBWS:Nor\r\nSP:161\r\nWW:T\r\nTA:C\r\nSplSec:3\r\n"
                          "NSort:T\r\nLSN:0\r\nAdvM:T\r\nWM:T\r\nLangFile:Lang\\English.lng\r\n",
                          0),
              0u);
    EXPECT_NE(first.find("<SongListFont>\r\nSize:10\r\nStyle:b\r\nColor:-2147483640\r\nPitch:d\r\n"
                         "Name:MS Sans Serif\r\nHeight:-13\r\nCharset:1\r\n<bookmarks>\r\n"),
              std::string::npos);
    EXPECT_EQ(Control<SongListView>(&windows->main(), "ListBox1")->selectedRow(), 0);
    EXPECT_EQ(Control<PageView>(&windows->main(), "RichEdit1")->line(0), "Wake Up, Callow Bay");
}

TEST(Settings, MoreThanOneHundredSavedBookmarksAreCutWithOneMessage) {
    // Made before the program, because the message appears while the windows are being built.
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    Program p(test::SettingsFile([](SettingsSnapshot& s) {
        for (int i = 1; i <= 103; ++i) {
            s.bookmarks.push_back(std::to_string(i) + ") x");
        }
    }));
    EXPECT_EQ(answers.texts,
              QStringList{QStringLiteral("Sorry, but you can't make more bookmarks")});
    EXPECT_EQ(p.main().bookmarks().BookmarkCount(), 100);
    // Define, the separator and the 100 bookmarks kept; the 3 beyond the limit are dropped.
    EXPECT_EQ(p.menu().size(), 102);
}

TEST(Settings, ADamagedFileBringsBackTheDefaultsAndKeepsTheBookmarks) {
    std::string damaged = test::SettingsFile([](SettingsSnapshot& s) {
        s.bookmarks = {"5) Homecoming", "7) Teeth"};
        s.splitterPosition = 250;
    });
    // Spoils a single value and leaves the rest well formed. The splitter's 250 is written ahead
    // of it and the bookmarks after it, so the checks cover both sides of the damage.
    damaged.replace(damaged.find("TA:C"), 4, "TA:Q");
    test::CountingSplashClock clock;
    Program p(damaged);
    EXPECT_EQ(clock.waited, 3000);  // the defaults' splash time
    EXPECT_EQ(p.main().bookmarks().captions(),
              (std::vector<std::string>{"5) Homecoming", "7) Teeth"}));
    EXPECT_EQ(p.splitterPosition(), 161);  // kept its start-up value
    // Read while the program is still running: the repaired file is written at the start, not just
    // on closing.
    const std::string rewritten = p.dir.read(QStringLiteral("Cantrix.dat"));
    EXPECT_NE(rewritten.find("TA:C\r\nSplSec:3\r\n"), std::string::npos);
    EXPECT_NE(rewritten.find("<bookmarks>\r\n5) Homecoming\r\n7) Teeth\r\n"), std::string::npos);
}

TEST(Settings, AReadOnlyFileCannotBeOverwritten) {
    Program p;
    const QByteArray path = QFile::encodeName(p.dir.file(QStringLiteral("Cantrix.dat")));
    ::chmod(path.constData(), 0444);
    const std::string before = p.dir.read(QStringLiteral("Cantrix.dat"));
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    // Changes a setting, so a save that did get through would alter the bytes compared below.
    p.order()->setItemIndex(1);
    p.windows.reset();
    EXPECT_EQ(answers.texts, QStringList{QStringLiteral("Can't overwrite settings file!")});
    EXPECT_EQ(p.dir.read(QStringLiteral("Cantrix.dat")), before);

    // A damaged read-only file at start: the defaults cannot be written, the
    // program ends before it runs.
    ::chmod(path.constData(), 0644);
    p.dir.write(QStringLiteral("Cantrix.dat"), "BWW:447\r\n");
    ::chmod(path.constData(), 0444);
    answers.thenPress(QMessageBox::Ok);
    // Declared after the folder and the answerer, so these windows are destroyed before either of
    // them.
    ProgramWindows windows(p.dir.path());
    EXPECT_TRUE(windows.main().terminateRequested());
    // Two in all: one from the failed save on closing and one from this start. The texts are
    // printed if the count is wrong.
    EXPECT_EQ(answers.texts.size(), 2) << answers.texts.join(QLatin1Char('|')).toStdString()
                                       << answers.kinds.join(QLatin1Char('|')).toStdString();
    ::chmod(path.constData(), 0644);
}

}  // namespace
}  // namespace cantrix
