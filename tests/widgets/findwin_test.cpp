#include <gtest/gtest.h>

#include <QTest>

#include "app/programwindows.h"
#include "lang/langfile.h"
#include "library/findwin.h"
#include "library/songlibrary.h"
#include "testsupport.h"

namespace cantrix {
namespace {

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

struct Search {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;
    TCantrixWin* main = nullptr;
    TCantrixFindWin* find = nullptr;

    Search() {
        dir.write(QStringLiteral("Texts.lrb"), kTexts);
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
        windows = std::make_unique<ProgramWindows>(dir.path());
        main = &windows->main();
        find = windows->secondary().FindWin;
        main->show();
    }
    // Runs a search as the find button does.
    void run(const QString& s, int mode, bool matchCase, bool global) {
        if (!find->isVisible()) {
            main->openSearch();
        }
        find->Edit1->setText(s);
        find->RadioGroup1->setItemIndex(mode);
        find->CheckBox1->setChecked(matchCase);
        find->CheckBox2->setChecked(global);
        find->SpeedButton1Click();
    }
    std::string selectedText() const {
        PageView& page = *main->ui().RichEdit1;
        return page.wholeText().substr(static_cast<std::size_t>(page.selStart()),
                                       static_cast<std::size_t>(page.selLength()));
    }
    int shownSong() const { return main->library().selectedSongNumber(); }
};

std::string upper(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

TEST(SearchWindow, EveryCommandOpensItAndEscCloses) {
    Search t;
    MainWindowUi& ui = t.main->ui();
    const std::function<void()> commands[] = {
        [&] { ui.SpeedButton1->click(); },
        [&] { ui.Search1->trigger(); },
        [&] { ui.Search2->trigger(); },
        [&] { QTest::keyClick(ui.ListBox1, Qt::Key_Space); },
        [&] { QTest::keyClick(ui.RichEdit1, Qt::Key_Space); },
        [&] { QTest::keyClick(t.main, Qt::Key_Space); },
    };
    for (const auto& open : commands) {
        open();
        EXPECT_TRUE(t.find->isVisible());
        EXPECT_FALSE(t.main->isEnabled());
        EXPECT_TRUE(t.find->isEnabled());
        QTest::keyClick(t.find->Edit1, Qt::Key_Escape);
        EXPECT_FALSE(t.find->isVisible());
        EXPECT_TRUE(t.main->isEnabled());
    }
    // Closing by the window manager also gives the main window back.
    ui.SpeedButton1->click();
    t.find->close();
    EXPECT_TRUE(t.main->isEnabled());
}

TEST(SearchWindow, TitlesAreFoundByTheirBeginning) {
    Search t;
    t.run(QStringLiteral("night"), 0, false, true);
    EXPECT_FALSE(t.find->isVisible());
    EXPECT_EQ(t.shownSong(), 2);
    EXPECT_EQ(t.main->ui().RichEdit1->line(0), "Night Harbour");
    EXPECT_EQ(t.main->ui().RichEdit1->selLength(), 0);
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
    const Case cases[] = {
        {"harbour wakes", false, 1}, {"HARBOUR", true, 2}, {"capitals", false, 2},
        {"Harbour", true, 1},        {"quiet", true, 3},   {"HARBOUR LIGHTS", false, 1},
    };
    for (const Case& c : cases) {
        Search t;
        t.run(QString::fromLatin1(c.text), 1, c.matchCase, true);
        EXPECT_EQ(t.shownSong(), c.song) << c.text;
        const std::string want = c.matchCase ? c.text : upper(c.text);
        EXPECT_EQ(c.matchCase ? t.selectedText() : upper(t.selectedText()), want) << c.text;
        EXPECT_TRUE(t.main->ui().RichEdit1->hasFocus() || !t.main->isActiveWindow());
    }
}

TEST(SearchWindow, FindNextGoesOnFromTheFoundText) {
    Search t;
    t.run(QStringLiteral("harbour"), 1, false, true);
    EXPECT_EQ(t.shownSong(), 1);
    const int first = t.main->ui().RichEdit1->selStart();
    // The second occurrence in the same line is never found: the next line.
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_EQ(t.shownSong(), 1);
    EXPECT_GT(t.main->ui().RichEdit1->selStart(), first);
    EXPECT_EQ(t.selectedText(), "Harbour");
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_EQ(t.shownSong(), 2);
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_EQ(t.shownSong(), 3);
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    t.run(QStringLiteral("harbour"), 1, false, false);
    EXPECT_TRUE(t.find->isVisible());
    EXPECT_EQ(answers.texts.size(), 1);
}

TEST(SearchWindow, NothingFoundShowsTheMessageAroundTheSearchWords) {
    Search t;
    LineReader in = LineReader::openFile(t.dir.path() + "Lang/English.lng");
    const LanguageFileTexts english = ParseLanguageFile(in);
    const QString before = QString::fromLatin1(english.texts.at(96));
    const QString after = QString::fromLatin1(english.texts.at(97));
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
        EXPECT_EQ(t.find->Edit1->selectedText(), t.find->Edit1->text());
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
    t.main->openSearch();
    t.find->Edit1->clear();
    QTest::keyClick(t.find->Edit1, Qt::Key_Return);
    EXPECT_TRUE(t.find->isVisible());
    t.find->Edit1->setText(QStringLiteral("night"));
    QTest::keyClick(t.find->Edit1, Qt::Key_Return);
    EXPECT_FALSE(t.find->isVisible());
    EXPECT_EQ(t.shownSong(), 2);
}

TEST(SearchWindow, AlbumOrderStartsAfterAHeaderAsFromSongOne) {
    Search t;
    MainWindowUi& ui = t.main->ui();
    ui.RadioGroup1->setItemIndex(1);
    ASSERT_EQ(ui.ListBox1->selectedRow(), 0);  // the first header
    // Title search goes on from song 2.
    t.run(QStringLiteral("Wake"), 0, true, false);
    EXPECT_EQ(t.shownSong(), 3);
    // A song on two albums is selected at its first row.
    ui.ListBox1->setSelectedRow(0);
    ui.RichEdit1->select(0, 0);
    t.run(QStringLiteral("capitals"), 1, false, false);
    EXPECT_EQ(ui.ListBox1->itemText(ui.ListBox1->selectedRow()), "   Night Harbour");
    EXPECT_EQ(ui.ListBox1->selectedRow(), 2);
}

TEST(SearchWindow, TheFindButtonCaptionFollowsGlobalSearch) {
    Search t;
    t.main->openSearch();
    TCantrixFindWin& f = *t.find;
    EXPECT_EQ(f.SpeedButton1->text(), f.GlobalSearchCaption);
    f.CheckBox2->click();
    EXPECT_EQ(f.SpeedButton1->text(), f.FindNextCaption);
    QTest::mouseClick(f.Label3, Qt::LeftButton);
    EXPECT_TRUE(f.CheckBox2->isChecked());
    EXPECT_EQ(f.SpeedButton1->text(), f.GlobalSearchCaption);
    QTest::mouseClick(f.Label2, Qt::LeftButton);
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_NE(f.GlobalSearchCaption, f.FindNextCaption);
}

}  // namespace
}  // namespace cantrix
