// Reading comfort on the page: the zoom, the find bar, following the melody
// and going from song to song.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/melody/followscroll.h"
#include "core/settings/settingsfile.h"
#include "fakemediaplayer.h"
#include "gui/app/cantrixwin.h"
#include "gui/app/programwindows.h"
#include "gui/export/songexport.h"
#include "gui/library/findwin.h"
#include "gui/library/pagefindbar.h"
#include "gui/library/songlistview.h"
#include "gui/melody/melodyfollower.h"
#include "modelfixture.h"
#include "pulseserver.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// A record of the lyrics file: title, authors, album line and lyrics.
std::string record(const std::string& title, const std::string& album,
                   const std::vector<std::string>& lyrics) {
    std::string r = "-\r\n" + title + "\r\nWords: Somebody\r\nAlbum: " + album + "\r\n";
    for (const std::string& l : lyrics) {
        r += l + "\r\n";
    }
    return r;
}

std::string readFile(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().toStdString();
}

// The pixel size the page draws page position `pos` with.
int drawnPixels(const PageView& page, int pos) {
    QTextCursor c(page.document());
    c.setPosition(page.toDocumentPosition(pos) + 1);
    return QFontInfo(c.charFormat().font()).pixelSize();
}

// The model with a page of four distinct fonts, the page in a view of a
// fixed size on the screen.
struct PageModel : test::Model {
    explicit PageModel(const std::string& texts) : test::Model(texts) {
        PageFonts f;
        f.caption.height = -20;
        f.caption.bold = true;
        f.authors.height = -13;
        f.album.height = -12;
        f.text.height = -11;
        store.setPageFonts(f);
        page.resize(300, 200);
        page.show();
    }
    void showSong(int number) {
        browser.selectSong(number);
        browser.ListBox1Click();
    }
    // The page line at the top of the view, and the one at its bottom.
    int topLine() const { return browser.page().lineAt(page.topPosition()); }
    int bottomLine() const {
        const int doc = page.cursorForPosition(QPoint(0, page.viewport()->height() - 1)).position();
        return browser.page().lineAt(page.toPagePosition(doc));
    }
};

// ----------------------------------------------------------------- zoom

TEST(PageZoom, DrawsEveryFontScaledAndBackKeepingTheChosenFonts) {
    PageModel m(record("Title", "ONE", {"first line", "second line"}));
    m.showSong(1);
    const int lyrics = m.browser.page().lineStart(3);
    const int caption100 = drawnPixels(m.page, 0);
    const int text100 = drawnPixels(m.page, lyrics);
    ASSERT_EQ(caption100, 20);
    ASSERT_EQ(text100, 11);
    const QAbstractTextDocumentLayout* layout = m.page.document()->documentLayout();
    const qreal titleHeight100 = layout->blockBoundingRect(m.page.document()->begin()).height();
    for (int zoom : {150, 400, 50, 100}) {
        SCOPED_TRACE(zoom);
        m.store.setPageZoom(zoom);
        EXPECT_EQ(m.page.zoom(), zoom);
        // Through whole points, as the page's fonts are drawn: within a
        // point (4/3 pixels) and the half pixel of the scaled height.
        EXPECT_NEAR(drawnPixels(m.page, 0), caption100 * zoom / 100.0, 1.5);
        EXPECT_NEAR(drawnPixels(m.page, lyrics), 11 * zoom / 100.0, 1.5);
        const qreal titleHeight = layout->blockBoundingRect(m.page.document()->begin()).height();
        EXPECT_NEAR(titleHeight / titleHeight100, zoom / 100.0, 0.2);
        // The styles the user chose stay as they are.
        EXPECT_EQ(m.store.settings().CaptionFont.height, -20);
        EXPECT_EQ(m.store.settings().TextFont.height, -11);
    }
    EXPECT_EQ(drawnPixels(m.page, 0), caption100);
    EXPECT_EQ(drawnPixels(m.page, lyrics), text100);
    // A new page comes at the zoom.
    m.store.setPageZoom(200);
    m.showSong(1);
    EXPECT_EQ(drawnPixels(m.page, 0), 40);
}

TEST(PageZoom, KeepsTheLineAtTheTopOfTheViewAndTheSelection) {
    PageModel m(record("Long", "ONE", test::NumberedLines(300)));
    m.showSong(1);
    const QTextBlock block = m.page.document()->findBlockByNumber(80);
    m.page.verticalScrollBar()->setValue(static_cast<int>(
        std::ceil(m.page.document()->documentLayout()->blockBoundingRect(block).top())));
    ASSERT_EQ(m.topLine(), 80);
    m.browser.selectOnPage(m.browser.page().lineStart(81), 4);
    m.page.verticalScrollBar()->setValue(static_cast<int>(
        std::ceil(m.page.document()->documentLayout()->blockBoundingRect(block).top())));
    for (int zoom : {200, 400, 67, 50, 100}) {
        SCOPED_TRACE(zoom);
        m.store.setPageZoom(zoom);
        EXPECT_EQ(m.topLine(), 80);
        EXPECT_EQ(m.page.selStart(), m.browser.page().lineStart(81));
        EXPECT_EQ(m.page.selLength(), 4);
    }
}

// The program at the keys: Ctrl+Plus, Ctrl+Minus, Ctrl+0 and Ctrl with the
// wheel, the zoom shown on the page, kept in Cantrix.ini over a restart, and
// the saved HTML the same at every zoom.
TEST(PageZoom, KeysAndWheelZoomTheProgramAndTheZoomOutlivesARestart) {
    const test::NoSoundDevice noSound;
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
    QTemporaryDir out;
    {
        ProgramWindows windows(dir.path());
        TCantrixWin& w = windows.main();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* page = Control<PageView>(&w, "RichEdit1");
        const std::string html = (out.path() + QStringLiteral("/before.htm")).toStdString();
        w.songExport().WriteSongHtml(html);

        struct Step {
            std::function<void()> act;
            int zoom;
        };
        const Step steps[] = {
            {[&] { QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier); }, 110},
            {[&] { QTest::keyClick(&w, Qt::Key_Equal, Qt::ControlModifier); }, 125},
            {[&] { QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier); }, 110},
            {[&] { QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier); }, 100},
            {[&] { QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier); }, 90},
            {[&] {
                 const QPoint at(20, 20);
                 QWheelEvent wheel(at, page->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 240),
                                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(page->viewport(), &wheel);
             },
             110},
            {[&] { Control<QAction>(&w, "ZoomIn1")->trigger(); }, 125},
            {[&] { Control<QAction>(&w, "ZoomIn1")->trigger(); }, 150},
        };
        for (const Step& s : steps) {
            s.act();
            SCOPED_TRACE(s.zoom);
            EXPECT_EQ(w.store().pageZoom(), s.zoom);
            EXPECT_EQ(page->zoom(), s.zoom);
            ASSERT_NE(page->note(), nullptr);
            EXPECT_TRUE(page->note()->isVisible());
            EXPECT_EQ(page->note()->text(), QStringLiteral("Zoom: %1 %").arg(s.zoom));
            EXPECT_NE(dir.read(QStringLiteral("Cantrix.ini"))
                          .find("PageZoom=" + std::to_string(s.zoom) + "\n"),
                      std::string::npos);
        }
        // The note goes again by itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->note()->isVisible(); }, 10000));
        const std::string zoomed = (out.path() + QStringLiteral("/zoomed.htm")).toStdString();
        w.songExport().WriteSongHtml(zoomed);
        const std::string saved = readFile(QString::fromStdString(html));
        EXPECT_NE(saved.find("<title>"), std::string::npos);
        EXPECT_EQ(readFile(QString::fromStdString(zoomed)), saved);
    }
    // Cantrix.dat keeps its layout: no line of the zoom in it.
    EXPECT_EQ(dir.read(QStringLiteral("Cantrix.dat")).find("Zoom"), std::string::npos);
    ProgramWindows again(dir.path());
    again.main().show();
    EXPECT_EQ(again.main().store().pageZoom(), 150);
    EXPECT_EQ(Control<PageView>(&again.main(), "RichEdit1")->zoom(), 150);
}

TEST(PageZoom, ADamagedOrStrangeSettingsFileGivesTheDefaultWithoutAWord) {
    const test::NoSoundDevice noSound;
    const std::string files[] = {
        std::string("PageZoom=1\0 50\n", 15),
        "PageZoom=9999\n",
        "PageZoom=abc\n",
        "PageZoom\n\n=\n",
        std::string(70 * 1024, 'x'),
    };
    for (const std::string& ini : files) {
        SCOPED_TRACE(ini.substr(0, 20));
        test::ProgramDir dir;
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
        dir.write(QStringLiteral("Cantrix.ini"), ini);
        test::ModalAnswerer answers;
        ProgramWindows windows(dir.path());
        windows.main().show();
        EXPECT_EQ(windows.main().store().pageZoom(), 100);
        EXPECT_TRUE(answers.kinds.isEmpty());
    }
}

// ------------------------------------------------------------- find bar

const std::string kFindTexts =
    record("Find Me", "ONE", {"la la la here", "nothing", "end of the la"}) +
    record("\xCF\xC5\xD1\xCD\xDF", "TWO",
           {"\xCF\xC5\xD1\xCD\xDF \xEF\xE5\xF1\xED\xFF", "\xE4\xE0"});  // ПЕСНЯ песня, да

struct FindModel : PageModel {
    FindModel() : PageModel(kFindTexts) {}
    PageFindBar bar{browser, store, page};
    QWidget* barWidget() { return &bar; }
};

TEST(FindBar, MarksEveryOccurrenceCountsThemAndSelectsTheFirst) {
    struct Case {
        int song;
        int charset;        // of the lyrics font: the page's code page
        const char* typed;  // UTF-8
        bool matchCase;
        int count;
        const char* shown;
    };
    const Case cases[] = {
        {1, 0, "zzz", false, 0, "No matches"}, {1, 0, "nothing", false, 1, "1 of 1"},
        {1, 0, "la", false, 4, "1 of 4"},  // three on one line, one at the very end
        {1, 0, "LA", false, 4, "1 of 4"},      {1, 0, "LA", true, 0, "No matches"},
        {1, 0, "the la", false, 1, "1 of 1"},  {1, 0, "", false, 0, ""},
        {2, 204, "песня", false, 3, "1 of 3"},  // the title, and twice in the lyrics
        {2, 204, "ПЕСНЯ", true, 2, "1 of 2"},  {2, 204, "да", false, 1, "1 of 1"},
        {2, 204, "ü", false, 0, "No matches"},  // not in the page's code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        FindModel m;
        PageFonts fonts = m.store.pageFonts();
        for (WinFont* f : {&fonts.caption, &fonts.authors, &fonts.album, &fonts.text}) {
            f->charset = c.charset;
        }
        m.store.setPageFonts(fonts);
        m.showSong(c.song);
        m.bar.matchCaseBox()->setChecked(c.matchCase);
        m.bar.openBar();
        EXPECT_TRUE(m.bar.isVisible());
        m.bar.field()->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(static_cast<int>(m.bar.matches().size()), c.count);
        EXPECT_EQ(m.bar.countText(), QString::fromUtf8(c.shown));
        EXPECT_EQ(m.page.extraSelections().size(), c.count);
        if (c.count > 0) {
            const PageMatch first = m.bar.matches().front();
            EXPECT_EQ(m.page.selStart(), first.start);
            EXPECT_EQ(m.page.selLength(), first.length);
            // The marks cover the occurrences as the page shows them.
            const QString typed = QString::fromUtf8(c.typed);
            for (const QTextEdit::ExtraSelection& mark : m.page.extraSelections()) {
                EXPECT_EQ(mark.cursor.selectedText().compare(
                              typed, c.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive),
                          0);
            }
        }
    }
}

TEST(FindBar, EnterAndShiftEnterGoRoundAndEscapeTakesTheMarksAway) {
    FindModel m;
    m.showSong(1);
    m.bar.openBar();
    QTest::keyClicks(m.bar.field(), QStringLiteral("la"));
    ASSERT_EQ(m.bar.countText(), QStringLiteral("1 of 4"));
    const struct {
        Qt::KeyboardModifiers modifiers;
        const char* shown;
    } moves[] = {
        {Qt::NoModifier, "2 of 4"},    {Qt::NoModifier, "3 of 4"},
        {Qt::NoModifier, "4 of 4"},    {Qt::NoModifier, "1 of 4"},  // round the end
        {Qt::ShiftModifier, "4 of 4"},                              // round the start
        {Qt::ShiftModifier, "3 of 4"},
    };
    for (const auto& move : moves) {
        QTest::keyClick(m.bar.field(), Qt::Key_Return, move.modifiers);
        EXPECT_EQ(m.bar.countText(), QString::fromLatin1(move.shown));
        const PageMatch& current =
            m.bar.matches().at(static_cast<std::size_t>(m.bar.currentMatch()));
        EXPECT_EQ(m.page.selStart(), current.start);
        EXPECT_EQ(m.page.selLength(), current.length);
    }
    // The last occurrence ends the page's text.
    EXPECT_EQ(m.bar.matches().back().end(), m.browser.page().textLength() - 2);
    // Typing on keeps the occurrence under the selection while it matches.
    QTest::keyClicks(m.bar.field(), QStringLiteral(" "));
    EXPECT_EQ(m.bar.countText(), QStringLiteral("3 of 3"));
    QSignalSpy shown(&m.bar, &PageFindBar::shownChanged);
    QTest::keyClick(m.bar.field(), Qt::Key_Escape);
    EXPECT_FALSE(m.bar.isVisible());
    EXPECT_TRUE(m.page.extraSelections().isEmpty());
    EXPECT_EQ(shown.count(), 1);
}

TEST(FindBar, OpensOnTheWordsThatTheSearchWindowFound) {
    FindModel m;
    m.showSong(2);
    TCantrixFindWin search(&m.owner, m.browser, m.store, m.messages);
    search.FindSong(QStringLiteral("of the"), 1, std::string(kTextsFileName), 1, 0);
    ASSERT_EQ(m.browser.page().line(0), "Find Me");
    ASSERT_EQ(m.page.selLength(), 6);
    m.bar.openBar();
    EXPECT_EQ(m.bar.field()->text(), QStringLiteral("of the"));
    EXPECT_EQ(m.bar.countText(), QStringLiteral("1 of 1"));
    EXPECT_EQ(m.page.selStart(), m.bar.matches().front().start);
}

// ------------------------------------------------------ follow the melody

TEST(FollowMelody, TheViewShowsWhereTheMelodyStandsUntilScrolledByHand) {
    PageModel m(record("Long", "ONE", test::NumberedLines(400)));
    m.showSong(1);
    test::FakeMediaPlayer player;
    player.setFileName(QStringLiteral(CANTRIX_SOURCE_DIR "/data/MIDI/001.mid"));
    ASSERT_TRUE(player.Open());
    ASSERT_TRUE(player.Play());
    const int length = player.Length();
    ASSERT_GT(length, 100);
    MelodyFollower follower(player, m.page);
    follower.setEnabled(true);
    follower.melodyStarted();
    QScrollBar* bar = m.page.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 1000);
    const int lines = m.browser.page().lineCount();
    const auto target = [&] {
        return FollowScrollTarget(player.Position(), length, bar->maximum());
    };
    const auto reachesTarget = [&] {
        return QTest::qWaitFor([&] { return bar->value() == target(); }, 10000);
    };
    // At the start the top, half played the middle, at the end the end.
    ASSERT_TRUE(reachesTarget());
    EXPECT_EQ(m.topLine(), 0);
    player.advance(length / 2);
    ASSERT_TRUE(reachesTarget());
    EXPECT_LE(m.topLine(), lines / 2);
    EXPECT_GE(m.bottomLine(), lines / 2);
    player.advance(length / 2 - 1);
    ASSERT_EQ(player.mode(), MediaPlayer::Mode::Playing);
    ASSERT_TRUE(reachesTarget());
    EXPECT_GE(m.bottomLine(), lines - 2);

    // Paused, the page is left where it is.
    player.Pause();
    bar->setValue(0);
    for (int i = 0; i < 5; ++i) {
        follower.tick();
    }
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(follower.ticking());
    player.Resume();
    ASSERT_TRUE(reachesTarget());

    // Scrolled by hand while following: no more following until Play.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_TRUE(follower.isSuspended());
    EXPECT_FALSE(follower.ticking());
    for (int i = 0; i < 5; ++i) {
        follower.tick();
    }
    EXPECT_EQ(bar->value(), 0);
    follower.melodyStarted();
    EXPECT_FALSE(follower.isSuspended());
    ASSERT_TRUE(reachesTarget());

    // The melody's end ends the following; unchecked, the page is let be.
    player.advance(length);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !follower.ticking(); }, 10000));
    follower.melodyStarted();
    follower.setEnabled(false);
    EXPECT_FALSE(follower.ticking());
}

// ---------------------------------------------------------- song to song

TEST(SongToSong, StepsThroughTheListInItsOrderAsAClickWould) {
    const std::string texts =
        record("Alpha", "9 VOLT HEART", {"a"}) + record("Beta", "9 VOLT HEART", {"b"}) +
        record("Gamma", "ALLEY CATECHISM", {"c"}) + record("Delta", "ALLEY CATECHISM", {"d"});
    // Album order: "Album: 9 VOLT HEART", Alpha, Beta, "Album: ALLEY
    // CATECHISM", Gamma, Delta, then the headers of the other albums.
    constexpr int kLast = -2;  // the list's last row
    struct Case {
        bool byNames;
        int from;
        int step;
        int row;            // selected afterwards
        const char* line0;  // of the song page then shown; null for an album page
    };
    const Case cases[] = {
        {true, 0, 1, 1, "Beta"},
        {true, 1, -1, 0, "Alpha"},
        {true, 0, -1, 0, "Alpha"},         // the first row stays
        {true, kLast, 1, kLast, "Delta"},  // the last row stays
        {true, kLast, -1, 2, "Gamma"},
        {true, -1, 1, 0, "Alpha"},          // nothing selected: the first row
        {false, 0, 1, 1, "Alpha"},          // from the album's header to its first song
        {false, 1, -1, 0, nullptr},         // back to the header: the album page
        {false, 2, 1, 3, nullptr},          // on to the next album's header
        {false, 5, 1, 6, nullptr},          // and to an album with no songs here
        {false, 0, -1, 0, nullptr},         // the first row stays
        {false, kLast, 1, kLast, nullptr},  // the last row stays
        {false, kLast, -1, kLast - 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.byNames ? "names " : "albums ") << c.from << " " << c.step);
        test::Model m(texts);
        if (!c.byNames) {
            m.browser.RadioGroup1Click(false);
        }
        const auto rowOf = [&m](int row) {
            return row <= kLast ? m.browser.count() - 1 + (row - kLast) : row;
        };
        m.browser.setSelectedRow(rowOf(c.from));
        m.browser.ListBox1Click();
        m.browser.stepRow(c.step);
        EXPECT_EQ(m.browser.selectedRow(), rowOf(c.row));
        EXPECT_EQ(m.list.selectedRow(), rowOf(c.row));
        if (c.line0 != nullptr) {
            EXPECT_EQ(m.browser.page().kind(), PageKind::Song);
            EXPECT_EQ(m.page.line(0), c.line0);
        } else {
            EXPECT_EQ(m.browser.page().kind(), PageKind::Album);
            EXPECT_EQ(m.browser.page().headerRow(), rowOf(c.row));
        }
    }
}

// The main window's keys and mouse buttons for all of it.
TEST(ReadingComfort, TheMainWindowsKeysAndButtons) {
    const test::NoSoundDevice noSound;
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
    ProgramWindows windows(dir.path());
    TCantrixWin& w = windows.main();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* page = Control<PageView>(&w, "RichEdit1");
    auto* list = Control<SongListView>(&w, "ListBox1");
    const std::string first = page->line(0);

    QTest::keyClick(&w, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(list->selectedRow(), 1);
    EXPECT_EQ("2) " + page->line(0), w.browser().entryText(1));
    QTest::keyClick(&w, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(list->selectedRow(), 0);
    EXPECT_EQ(page->line(0), first);
    QTest::mouseClick(page->viewport(), Qt::ForwardButton);
    EXPECT_EQ(list->selectedRow(), 1);
    QTest::mouseClick(page->viewport(), Qt::BackButton);
    EXPECT_EQ(list->selectedRow(), 0);

    // Ctrl+F opens the bar under the page, which gives it room.
    const int pageHeight = page->height();
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    PageFindBar& bar = w.findBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_TRUE(bar.field()->hasFocus());
    EXPECT_EQ(page->height() + bar.height(), pageHeight);
    EXPECT_EQ(bar.geometry().top(), page->geometry().bottom() + 1);
    QTest::keyClicks(bar.field(), QStringLiteral("the"));
    const int count = static_cast<int>(bar.matches().size());
    ASSERT_GT(count, 1);
    EXPECT_EQ(bar.countText(), QStringLiteral("1 of %1").arg(count));
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(bar.countText(), QStringLiteral("2 of %1").arg(count));
    QTest::keyClick(&w, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(bar.countText(), QStringLiteral("1 of %1").arg(count));
    // Another song: its occurrences.
    QTest::keyClick(&w, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(page->extraSelections().size(), static_cast<int>(bar.matches().size()));
    QTest::keyClick(bar.field(), Qt::Key_Escape);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(page->extraSelections().isEmpty());
    EXPECT_EQ(page->height(), pageHeight);

    // Follow the melody is a checkable item of the Song menu.
    QAction* follow = Control<QAction>(&w, "FollowMelody1");
    EXPECT_TRUE(follow->isCheckable());
    EXPECT_TRUE(Control<QMenu>(&w, "File1")->actions().contains(follow));
    follow->trigger();
    EXPECT_TRUE(w.melodyFollower().isEnabled());
    follow->trigger();
    EXPECT_FALSE(w.melodyFollower().isEnabled());
}

}  // namespace
}  // namespace cantrix
