#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringDecoder>

#include "app/interfacetexts.h"
#include "app/programwindows.h"
#include "companions/bookmarkswin.h"
#include "companions/songinfowin.h"
#include "companions/winamphookwin.h"
#include "lang/langfile.h"
#include "library/findwin.h"
#include "library/songlibrary.h"
#include "shell/infowin.h"
#include "shell/stylechangewin.h"
#include "testsupport.h"

namespace cantrix {
namespace {

QString text(int position) {
    return QStringLiteral("P%1").arg(position, 3, 10, QLatin1Char('0'));
}

// A language file whose texts name their own positions, with comment and
// short lines between them.
std::string selfNamingLanguage(int count = 103) {
    std::string bytes = "// Code page: 1252\r\n";
    for (int i = 1; i <= count; ++i) {
        bytes += text(i).toStdString() + "\r\n";
        if (i % 10 == 0) {
            bytes += "// a comment\r\nx\r\n\r\n";
        }
    }
    return bytes;
}

TEST(MainWindow, StartsWithTheListFilledAndSongOneShown) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
    ProgramWindows windows(dir.path());
    TCantrixWin& w = windows.main();
    MainWindowUi& ui = w.ui();
    w.show();

    EXPECT_EQ(ui.TileImage1->size(), QSize(439, 405));
    EXPECT_EQ(ui.ListBox1->count(), 156);
    EXPECT_EQ(ui.ListBox1->itemText(0), "1) Wake Up, Callow Bay");
    EXPECT_EQ(ui.ListBox1->selectedRow(), 0);
    EXPECT_EQ(ui.RichEdit1->line(0), "Wake Up, Callow Bay");
    EXPECT_EQ(ui.RadioGroup1->itemIndex(), 0);
    // The design places of the player strip and the buttons.
    EXPECT_EQ(ui.Panel1->geometry(), QRect(2, 0, 434, 347));
    EXPECT_EQ(ui.ListBox1->width(), 160);
    EXPECT_EQ(ui.splitterPosition(), 161);
    EXPECT_EQ(ui.SpeedButton4->geometry(), QRect(272, 349, 54, 22));
    EXPECT_EQ(ui.SpeedButton5->geometry(), QRect(384, 349, 51, 22));
    EXPECT_EQ(ui.Bevel1->geometry(), QRect(105, 354, 163, 13));
    EXPECT_EQ(ui.SpeedButton3->geometry(), QRect(361, 372, 74, 27));
    EXPECT_EQ(ui.RadioGroup1->geometry(), QRect(4, 351, 93, 51));
    // Every secondary window exists, hidden.
    const SecondaryWindows& s = windows.secondary();
    for (QWidget* sw : std::initializer_list<QWidget*>{
             s.FindWin, s.SongInfo, s.BookmarksWin, s.InfoWin, s.StyleChangeWin, s.WinampHookWin}) {
        ASSERT_NE(sw, nullptr);
        EXPECT_FALSE(sw->isVisible());
    }
    // The menu items carry their pictures; the volume control is off without a mixer.
    EXPECT_EQ(ui.ImageList1.size(), 21u);
    for (auto& [action, image] : ui.itemImages) {
        EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
    }
    EXPECT_EQ(ui.PopupMenu1->actions().size(), 11);
    EXPECT_EQ(ui.MainMenu1->actions().size(), 4);
    EXPECT_FALSE(ui.SpeedButton8->isEnabled());
    EXPECT_TRUE(w.followerTimerActive());

    QSignalSpy closed(&w, &TCantrixWin::closed);
    ui.SpeedButton3->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST(MainWindow, ResizingKeepsTheStripAtTheEdgesAndTheListWidth) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile());
    ProgramWindows windows(dir.path());
    TCantrixWin& w = windows.main();
    MainWindowUi& ui = w.ui();
    w.setOuterSize(447, 300);
    EXPECT_EQ(ui.SpeedButton4->y(), 198);
    EXPECT_EQ(ui.Bevel1->geometry(), QRect(105, 203, 163, 13));
    EXPECT_EQ(ui.RadioGroup1->y(), 200);
    EXPECT_EQ(ui.SpeedButton1->y(), 221);
    EXPECT_EQ(ui.Label1->y(), 220);
    EXPECT_EQ(ui.Bevel2->y(), 234);
    EXPECT_EQ(ui.Panel1->height(), 196);
    w.setOuterSize(547, 451);
    EXPECT_EQ(ui.SpeedButton4->x(), 372);
    EXPECT_EQ(ui.SpeedButton3->x(), 461);
    EXPECT_EQ(ui.Bevel1->width(), 263);
    EXPECT_EQ(ui.Bevel2->width(), 172);
    EXPECT_EQ(ui.Label1->width(), 172);
    EXPECT_EQ(ui.Panel1->width(), 534);
    EXPECT_EQ(ui.ListBox1->width(), 160);
}

TEST(Language, EveryTextGoesToItsPlace) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Lang/Test.lng"), selfNamingLanguage());
    dir.write(QStringLiteral("Cantrix.dat"),
              test::SettingsFile([](SettingsSnapshot& s) { s.langFile = "Lang\\Test.lng"; }));
    ProgramWindows windows(dir.path());
    TCantrixWin& w = windows.main();
    MainWindowUi& ui = w.ui();
    const SecondaryWindows& s = windows.secondary();
    w.show();

    EXPECT_EQ(w.languageName(), "P001");
    EXPECT_EQ(ui.RadioGroup1->title(), text(3));
    EXPECT_EQ(ui.RadioGroup1->itemText(0), text(4));
    EXPECT_EQ(ui.RadioGroup1->itemText(1), text(5));
    EXPECT_EQ(ui.SpeedButton1->text(), text(6));
    EXPECT_EQ(ui.SpeedButton3->toolTip(), text(11));
    EXPECT_EQ(ui.SpeedButton5->toolTip(), text(14));
    EXPECT_EQ(ui.Bevel1->toolTip(), text(15));
    EXPECT_EQ(ui.SpeedButton7->toolTip(), text(15));
    EXPECT_EQ(ui.Bevel2->toolTip(), text(16));
    EXPECT_EQ(ui.SpeedButton8->toolTip(), text(16));
    EXPECT_EQ(ui.File1->title(), text(17));
    // Texts 18 to 23 each name a main menu item and a pop-up item.
    const std::pair<QAction*, QAction*> pairs[] = {
        {ui.Savesongas, ui.SaveSongAs1}, {ui.SaveAppropriateMelodyFileAs1, ui.Save1},
        {ui.Print1, ui.Printsongtext1},  {ui.ChangeSongsFont1, ui.Changesongstyle1},
        {ui.WordWrap1, ui.WordWrap2},    {ui.Search1, ui.Search2}};
    int position = 18;
    for (auto [a, b] : pairs) {
        EXPECT_EQ(a->text(), text(position));
        EXPECT_EQ(b->text(), text(position));
        ++position;
    }
    EXPECT_EQ(ui.Exit1->text(), text(25));
    EXPECT_EQ(ui.Options1->title(), text(26));
    EXPECT_EQ(ui.Help1->title(), text(30));
    EXPECT_EQ(ui.About1->text(), text(37));
    EXPECT_EQ(ui.Change1->text(), text(41));
    EXPECT_EQ(s.FindWin->windowTitle(), QStringLiteral("The Cantrix - ") + text(42));
    EXPECT_EQ(s.FindWin->Label4->text(), text(43));
    EXPECT_EQ(s.FindWin->RadioGroup1->itemText(1), text(47));
    EXPECT_EQ(s.FindWin->Label2->text(), text(49));
    EXPECT_EQ(s.FindWin->SpeedButton2->text(), text(52));
    EXPECT_EQ(s.SongInfo->windowTitle(), QStringLiteral("The Cantrix - ") + text(53));
    EXPECT_EQ(s.BookmarksWin->windowTitle(), QStringLiteral("The Cantrix - ") + text(55));
    EXPECT_EQ(s.BookmarksWin->SpeedButton1->toolTip(), text(56));
    EXPECT_EQ(s.BookmarksWin->SpeedButton3->toolTip(), text(58));
    EXPECT_EQ(s.InfoWin->windowTitle(), QStringLiteral("The Cantrix - ") + text(59));
    EXPECT_EQ(s.StyleChangeWin->windowTitle(), QStringLiteral("The Cantrix - ") + text(63));
    EXPECT_EQ(s.WinampHookWin->windowTitle(), QStringLiteral("The Cantrix - ") + text(85));
    ASSERT_EQ(w.messageTexts().size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(w.messageTexts()[i], text(90 + i));
    }
    // The search button's captions arrive when the window shows.
    s.FindWin->openModal();
    EXPECT_EQ(s.FindWin->SpeedButton1->text(), text(50));
    s.FindWin->CheckBox2->click();
    EXPECT_EQ(s.FindWin->SpeedButton1->text(), text(51));
    s.FindWin->closeModal();
}

TEST(Language, TheTableCoversEveryPositionInOrder) {
    for (std::size_t i = 0; i < kInterfaceTexts.size(); ++i) {
        EXPECT_EQ(kInterfaceTexts[i].position, static_cast<int>(i) + 1);
    }
}

TEST(Language, RussianShowsInCyrillicUnderAnEnglishLocale) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"),
              test::SettingsFile([](SettingsSnapshot& s) { s.langFile = "Lang\\Russian.lng"; }));
    ProgramWindows windows(dir.path());
    windows.main().show();
    LineReader in = LineReader::openFile(dir.path() + "Lang/Russian.lng");
    const LanguageFileTexts texts = ParseLanguageFile(in);
    QStringDecoder cp1251("windows-1251");
    EXPECT_EQ(windows.main().ui().RadioGroup1->title(),
              QString(cp1251.decode(QByteArray::fromStdString(texts.texts.at(2)))));
    EXPECT_EQ(windows.main().languageName(), "\xD0\xD3\xD1\xD1\xCA\xC8\xC9");
    EXPECT_TRUE(windows.main().ui().RadioGroup1->title().contains(QChar(0x0441)) ||
                windows.main().ui().RadioGroup1->title().at(0).script() == QChar::Script_Cyrillic);
}

TEST(Language, AMissingFileWithTheChoiceDeclinedEndsTheProgram) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"),
              test::SettingsFile([](SettingsSnapshot& s) { s.langFile = "Lang\\Missing.lng"; }));
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenChooseFile(QString());
    ProgramWindows windows(dir.path());
    TCantrixWin& w = windows.main();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_EQ(answers.kinds, (QStringList{QStringLiteral("error"), QStringLiteral("file")}));
    EXPECT_EQ(answers.texts[0],
              QStringLiteral("A following error occur in the language module:\n"
                             "Can't open a language file Lang\\Missing.lng !\n"
                             "Choose please LNG file. Otherwise program can't start."));
    EXPECT_TRUE(w.lang().Failed());
    QSignalSpy closed(&w, &TCantrixWin::closed);
    w.show();
    EXPECT_TRUE(closed.wait(2000));
    EXPECT_TRUE(w.messageTexts().size() == 14 && w.messageTexts()[0].isEmpty());
    EXPECT_EQ(w.ui().RadioGroup1->title(), QString());
}

TEST(Language, AMissingFileWithAnotherFileChosenStartsInThatLanguage) {
    test::ProgramDir dir;
    dir.write(QStringLiteral("Cantrix.dat"),
              test::SettingsFile([](SettingsSnapshot& s) { s.langFile = "Lang\\Missing.lng"; }));
    test::ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenChooseFile(dir.file(QStringLiteral("Lang/Russian.lng")));
    {
        ProgramWindows windows(dir.path());
        TCantrixWin& w = windows.main();
        EXPECT_FALSE(w.lang().Failed());
        EXPECT_EQ(w.settings().LangFile, dir.path() + "Lang/Russian.lng");
        w.show();
        EXPECT_EQ(w.languageName(), "\xD0\xD3\xD1\xD1\xCA\xC8\xC9");
    }
    // Saved relative to the program directory.
    EXPECT_NE(dir.read(QStringLiteral("Cantrix.dat")).find("LangFile:Lang/Russian.lng\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace cantrix
