/*
 * Drives the song search window through its controls and checks which song and which text a search
 * ends on. One fixture starts the whole program to prove the commands that open the window and the
 * way it blocks the main window. The other puts the window on the bare model, where run() fills in
 * the fields, clicks the find button, and the tests then read the result back from the browser and
 * the page. Searches in one test build on each other, because a non-global search goes on from
 * where the last one stopped. A search without a hit raises a modal message box, so its answerer
 * has to be set up before the click.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include "core/lang/langfile.h"
#include "gui/app/programwindows.h"
#include "gui/lang/messages.h"
#include "gui/library/findwin.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "modelfixture.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// Three songs between "-" lines, chosen so that the word harbour tells the search rules apart.
// Song 1 has it twice in one lyric line, again in a later line and in its authors line; song 2 has
// it in its title and in capitals in the lyrics; song 3 has it once in lower case. Song 2 is on
// both albums, and two titles begin with "Wake". Changing a line here shifts the expected songs
// and rows below.
const std::string kTexts =
    "-\r\n"
    "Wake Up\r\n"
    "Words: Harbour Crew\r\n"
    "Album: 9 VOLT HEART\r\n"
    "the harbour wakes, the harbour sleeps\r\n"
    "\r\n"
    "Harbour lights\r\n"
    "-\r\n"
    "Night Harbour\r\n"
    "Words: Someone\r\n"
    "Album: 9 VOLT HEART, ALLEY CATECHISM\r\n"
    "HARBOUR in capitals\r\n"
    "-\r\n"
    "Wake Up Again\r\n"
    "Words: Someone\r\n"
    "Album: ALLEY CATECHISM\r\n"
    "a quiet harbour\r\n"
    "-\r\n";

// The whole program: the main window's commands that open the search.
struct Program {
    // Declared before the windows, so it is destroyed after them and the directory outlives the
    // program using it.
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;
    TCantrixWin* main = nullptr;
    TCantrixFindWin* find = nullptr;

    // Both files have to be in the directory before ProgramWindows is built on its path. The raw
    // pointers taken afterwards belong to the windows object and are valid as long as it is.
    Program() {
        dir.write(QStringLiteral("Texts.lrb"), kTexts);
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
        windows = std::make_unique<ProgramWindows>(dir.path());
        main = &windows->main();
        find = windows->secondary().FindWin;
        main->show();
    }
    QLineEdit* edit() const { return Control<QLineEdit>(find, "Edit1"); }
    PageView* page() const { return Control<PageView>(main, "RichEdit1"); }
    SongListView* list() const { return Control<SongListView>(main, "ListBox1"); }
};

// The search window on the model, in English, its owner standing in for the
// main window.
struct Search : test::Model {
    // The arguments are members of the base class, which is fully built before this member and
    // destroyed after it.
    TCantrixFindWin window{&owner, browser, store, messages};
    TCantrixFindWin* find = &window;
    QWidget* main = &owner;

    // Leaves the first row selected with its click handler run, which gives searches that go on
    // from the current song a known starting point.
    Search() : test::Model(kTexts) {
        find->applyTexts(english(TextWindow::Find));
        owner.show();
        browser.setSelectedRow(0);
        browser.ListBox1Click();
    }
    QLineEdit* edit() const { return Control<QLineEdit>(find, "Edit1"); }
    QCheckBox* matchCase() const { return Control<QCheckBox>(find, "CheckBox1"); }
    QCheckBox* global() const { return Control<QCheckBox>(find, "CheckBox2"); }
    QAbstractButton* findButton() const { return Control<QAbstractButton>(find, "SpeedButton1"); }
    // Fills in the search window and clicks its find button.
    void run(const QString& s, int mode, bool matchCaseOn, bool globalOn) {
        // A search that finds nothing leaves the window open, so a following run() must not open
        // it a second time.
        if (!find->isVisible()) {
            find->openModal();
        }
        edit()->setText(s);
        // Item 0 searches the titles, item 1 the lyrics.
        Control<RadioGroup>(find, "RadioGroup1")->setItemIndex(mode);
        matchCase()->setChecked(matchCaseOn);
        global()->setChecked(globalOn);
        findButton()->click();
    }
    std::string selectedText() const {
        // The selection is a start and a length counted in the page's whole text, so it can be cut
        // straight out of it.
        return page.wholeText().substr(static_cast<std::size_t>(page.selStart()),
                                       static_cast<std::size_t>(page.selLength()));
    }
    int shownSong() const { return browser.selectedSongNumber(); }
};

std::string upper(std::string s) {
    for (char& c : s) {
        // Without the cast to unsigned char, a negative char would be undefined behaviour in
        // toupper.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

TEST(SearchWindow, EveryCommandOpensItAndEscCloses) {
    Program t;
    auto* searchButton = Control<QAbstractButton>(t.main, "SpeedButton1");
    const std::function<void()> commands[] = {
        [&] { searchButton->click(); },
        [&] { Control<QAction>(t.main, "Search1")->trigger(); },
        [&] { Control<QAction>(t.main, "Search2")->trigger(); },
        [&] { QTest::keyClick(t.list(), Qt::Key_Space); },
        [&] { QTest::keyClick(t.page(), Qt::Key_Space); },
        [&] { QTest::keyClick(t.main, Qt::Key_Space); },
    };
    // The passes depend on each other: Escape has to give the main window back, or the next
    // command would go to a disabled window.
    for (const auto& open : commands) {
        open();
        EXPECT_TRUE(t.find->isVisible());
        EXPECT_FALSE(t.main->isEnabled());
        EXPECT_TRUE(t.find->isEnabled());
        QTest::keyClick(t.edit(), Qt::Key_Escape);
        EXPECT_FALSE(t.find->isVisible());
        EXPECT_TRUE(t.main->isEnabled());
    }
    // Closing by the window manager also gives the main window back.
    searchButton->click();
    t.find->close();
    EXPECT_TRUE(t.main->isEnabled());
}

TEST(SearchWindow, TitlesAreFoundByTheirBeginning) {
    Search t;
    // Matches "Night Harbour" although the case differs. A title hit shows the song without
    // selecting text in it.
    t.run(QStringLiteral("night"), 0, false, true);
    EXPECT_FALSE(t.find->isVisible());
    EXPECT_EQ(t.shownSong(), 2);
    EXPECT_EQ(t.page.line(0), "Night Harbour");
    EXPECT_EQ(t.page.selLength(), 0);
    // Global search finds the first match again, every time.
    t.run(QStringLiteral("Wake"), 0, true, true);
    EXPECT_EQ(t.shownSong(), 1);
    t.run(QStringLiteral("Wake"), 0, true, true);
    EXPECT_EQ(t.shownSong(), 1);
    // Without it the search goes on after the current song.
    t.run(QStringLiteral("Wake"), 0, true, false);
    EXPECT_EQ(t.shownSong(), 3);
}

TEST(SearchWindow, LyricsAreFoundAndTheTextIsSelected) {
    struct Case {
        const char* text;
        bool matchCase;
        int song;
    };
    // The expected song follows from the case rule: "HARBOUR" with matching case skips song 1,
    // whose lyrics have only "harbour" and "Harbour", and lands on song 2. "HARBOUR LIGHTS"
    // without it is already met in song 1.
    const Case cases[] = {
        {"harbour wakes", false, 1}, {"HARBOUR", true, 2}, {"capitals", false, 2},
        {"Harbour", true, 1},        {"quiet", true, 3},   {"HARBOUR LIGHTS", false, 1},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, so no case starts from the song the previous one found.
        Search t;
        t.run(QString::fromLatin1(c.text), 1, c.matchCase, true);
        EXPECT_EQ(t.shownSong(), c.song) << c.text;
        // Without matching case the selection keeps the spelling of the song, so both sides are
        // raised to capitals before they are compared.
        const std::string want = c.matchCase ? c.text : upper(c.text);
        EXPECT_EQ(c.matchCase ? t.selectedText() : upper(t.selectedText()), want) << c.text;
        // A widget has the focus only while its window is active, so the check gives way where the
        // window was not activated.
        EXPECT_TRUE(t.page.hasFocus() || !t.page.isActiveWindow());
    }
}

TEST(SearchWindow, FindNextGoesOnFromTheFoundText) {
    Search t;
    t.run(QStringLiteral("harbour"), 1, false, true);
    EXPECT_EQ(t.shownSong(), 1);
    const int first = t.page.selStart();
    // The second occurrence in the same line is never found: the next line.
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_EQ(t.shownSong(), 1);
    EXPECT_GT(t.page.selStart(), first);
    // The capital letter proves the hit is in "Harbour lights" and not the second "harbour" of the
    // first line.
    EXPECT_EQ(t.selectedText(), "Harbour");
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_EQ(t.shownSong(), 2);
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_EQ(t.shownSong(), 3);
    // Song 3 holds the last hit. The search does not wrap round to song 1 but reports that nothing
    // was found, and the window stays open.
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_TRUE(t.find->isVisible());
    EXPECT_EQ(answers.texts.size(), 1);
}

TEST(SearchWindow, NothingFoundShowsTheMessageAroundTheSearchWords) {
    Search t;
    const QString before = Messages(t.messages).entry(Messages::kNothingFoundBefore);
    const QString after = Messages(t.messages).entry(Messages::kNothingFoundAfter);
    // With an empty first part the comparisons below would no longer prove that it is shown.
    ASSERT_FALSE(before.isEmpty());
    // Mode 0 looks for "Harbour", which stands in a title but begins none; mode 1 looks for
    // "Someone", which stands only in authors lines.
    for (int mode : {0, 1}) {
        test::ModalAnswerer answers;
        answers.thenPress(QMessageBox::Ok);
        // Words only in an authors or an album line are not lyrics.
        t.run(mode == 0 ? QStringLiteral("Harbour") : QStringLiteral("Someone"), mode, true, true);
        ASSERT_EQ(answers.texts.size(), 1);
        EXPECT_EQ(
            answers.texts[0],
            before + (mode == 0 ? QStringLiteral("Harbour") : QStringLiteral("Someone")) + after);
        EXPECT_EQ(answers.kinds[0], QStringLiteral("plain"));
        EXPECT_TRUE(t.find->isVisible());
        EXPECT_FALSE(t.main->isEnabled());
        // The whole search text is selected, so typing replaces it.
        EXPECT_EQ(t.edit()->selectedText(), t.edit()->text());
    }
    // The find button with an empty field: nothing between the two parts.
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    t.run(QString(), 1, false, true);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.texts[0], before + after);
}

TEST(SearchWindow, EnterSearchesOnlyWithText) {
    Search t;
    t.find->openModal();
    t.edit()->clear();
    // Return in an empty field neither searches nor closes the window, unlike a click on the find
    // button, which reports nothing found.
    QTest::keyClick(t.edit(), Qt::Key_Return);
    EXPECT_TRUE(t.find->isVisible());
    // The options stay as the window opened with them. No lyric contains "night", so reaching song
    // 2 shows that titles are searched, and without matching case.
    t.edit()->setText(QStringLiteral("night"));
    QTest::keyClick(t.edit(), Qt::Key_Return);
    EXPECT_FALSE(t.find->isVisible());
    EXPECT_EQ(t.shownSong(), 2);
}

TEST(SearchWindow, AlbumOrderStartsAfterAHeaderAsFromSongOne) {
    Search t;
    t.browser.RadioGroup1Click(false);
    ASSERT_EQ(t.list.selectedRow(), 0);  // the first header
    // Title search goes on from song 2.
    t.run(QStringLiteral("Wake"), 0, true, false);
    // Song 1 also begins with "Wake" but is passed over, since a header counts as if song 1 were
    // current.
    EXPECT_EQ(t.shownSong(), 3);
    // A song on two albums is selected at its first row.
    t.browser.setSelectedRow(0);
    t.browser.selectOnPage(0, 0);
    t.run(QStringLiteral("capitals"), 1, false, false);
    EXPECT_EQ(t.list.itemText(t.list.selectedRow()), "   Night Harbour");
    // Row 0 is the first album's header, row 1 "Wake Up" and row 2 "Night Harbour". The same song
    // is listed again under the second album, and that later row must not be chosen.
    EXPECT_EQ(t.list.selectedRow(), 2);
}

TEST(SearchWindow, TheFindButtonCaptionFollowsGlobalSearch) {
    Search t;
    LineReader in = LineReader::openFile(t.dir.path() + "Lang/English.lng");
    const LanguageFileTexts english = ParseLanguageFile(in);
    const QString first = QString::fromLatin1(english.texts.at(49));
    const QString next = QString::fromLatin1(english.texts.at(50));
    // If the two captions were equal, the checks below would pass even with a caption that never
    // changes.
    ASSERT_NE(first, next);
    t.find->openModal();
    EXPECT_EQ(t.findButton()->text(), first);
    // The box starts checked, so this click turns global search off and the caption changes to the
    // second text.
    t.global()->click();
    EXPECT_EQ(t.findButton()->text(), next);
    // Clicking the text beside a box toggles the box.
    QTest::mouseClick(Control(t.find, "Label3"), Qt::LeftButton);
    EXPECT_TRUE(t.global()->isChecked());
    EXPECT_EQ(t.findButton()->text(), first);
    QTest::mouseClick(Control(t.find, "Label2"), Qt::LeftButton);
    EXPECT_TRUE(t.matchCase()->isChecked());
}

}  // namespace
}  // namespace cantrix
