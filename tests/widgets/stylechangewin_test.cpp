// The style dialog: working copies applied by "OK" and forgotten by
// "Cancel", its font chooser, its controls, and the language tab.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/lang/langfile.h"
#include "gui/app/cantrixwin.h"
#include "gui/app/programwindows.h"
#include "gui/library/songbrowser.h"
#include "gui/shell/stylechangewin.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "testsupport.h"

namespace cantrix {
namespace {

using test::Control;

// Each test builds its own Program, so no state passes from one test to the next. The directory is
// declared before the windows, and members are destroyed in reverse order, so the windows go first
// and can still save their settings into an existing directory.
struct Program {
    test::ProgramDir dir;
    std::unique_ptr<ProgramWindows> windows;

    // `edit` reaches the program only through the settings file, so the file must be written
    // before ProgramWindows is built on the same directory. Values a test wants to change later go
    // through the main window's store instead.
    explicit Program(const std::function<void(SettingsSnapshot&)>& edit = {}) {
        dir.write(QStringLiteral("Cantrix.dat"), test::SettingsFile(edit));
        windows = std::make_unique<ProgramWindows>(dir.path());
        windows->main().show();
    }
    // This and the accessors below go through `windows`, so none of them may be called after
    // exit(), which leaves that pointer null.
    TCantrixWin& main() { return windows->main(); }
    TStyleChangeWin& style() { return *windows->secondary().StyleChangeWin; }
    // The page and the preview are both named "RichEdit1"; only the window that is searched tells
    // them apart.
    PageView* page() { return Control<PageView>(&main(), "RichEdit1"); }
    PageView* preview() { return Control<PageView>(&style(), "RichEdit1"); }
    // Triggers the menu action by its object name. The dialog opens without a nested event loop,
    // so the call returns while it is still showing and the test goes on to work its controls.
    void open(const char* command) { Control<QAction>(&main(), command)->trigger(); }
    // Serves check boxes as well as push buttons, as both are QAbstractButton. Where the button
    // opens a modal chooser, the click returns only once that is closed, so the answers must be
    // queued before this call.
    void click(const char* control) { Control<QAbstractButton>(&style(), control)->click(); }
    // Ends the program (the settings are saved) and returns the settings file.
    std::string exit() {
        // Destroying the windows is what saves the settings; reading the file before this would
        // return the old contents.
        windows.reset();
        return dir.read(QStringLiteral("Cantrix.dat"));
    }
};

// Answers the font chooser: `choose` sets it up, then it is confirmed.
void ThenChooseFont(test::ModalAnswerer& answers, std::function<void(QFontDialog*)> choose) {
    // `choose` is captured by copy because the answer runs later, when the chooser appears, and by
    // then this function has returned. A failed ASSERT leaves only the lambda, not the test that
    // queued it.
    answers.then([choose](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        choose(dialog);
        // The call is made on the dialog's own thread and so runs directly: the chooser is already
        // accepted when the answer returns.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Sets face, size and slant together, so that a test can tell from the working font which of them
// came through the chooser.
QFont SerifItalic20() {
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPointSize(20);
    f.setItalic(true);
    return f;
}

// The page position of the first character of line `line`.
int LineStart(const PageView* page, int line) {
    int pos = 0;
    for (int i = 0; i < line; ++i) {
        pos += static_cast<int>(page->line(i).size()) + 2;
    }
    return pos;
}

// Also pins the layout and the highlighting of the tabs, which need the dialog open only for the
// mouse part; sizes and captions are read while it is hidden, since closing hides the window and
// does not destroy it.
TEST(StyleDialog, OpensFromItsThreeCommandsOnItsTabWithTheMainWindowDisabled) {
    Program p;
    auto* tabs = Control<QTabWidget>(&p.style(), "PageControl1");
    // Tab 1 is the language tab and tab 0 the general one, so the first command must switch the
    // tab and the second must switch it back, whatever the last opening left.
    const struct {
        const char* command;
        int tab;
    } commands[] = {
        {"ChooseProgramLanguage1", 1}, {"ChangeSongsFont1", 0}, {"Changesongstyle1", 0}};
    for (const auto& c : commands) {
        p.open(c.command);
        EXPECT_TRUE(p.style().isVisible()) << c.command;
        EXPECT_FALSE(p.main().isEnabled()) << c.command;
        EXPECT_EQ(tabs->currentIndex(), c.tab) << c.command;
        // Cancelling ends each round with the dialog hidden and the main window enabled; without
        // it the visibility check of the next round would pass even if its command did nothing.
        p.click("SpeedButton2");
        EXPECT_FALSE(p.style().isVisible());
        EXPECT_TRUE(p.main().isEnabled());
    }
    // Closing the window by its frame works as "Cancel".
    p.open("ChangeSongsFont1");
    p.style().close();
    EXPECT_FALSE(p.style().isVisible());
    EXPECT_TRUE(p.main().isEnabled());

    // The controls at their places, the tabs with their pictures and texts.
    EXPECT_EQ(p.style().client()->size(), QSize(383, 295));
    // geometry() is relative to the parent widget, so these numbers can be compared with each
    // other only for controls that share a parent.
    EXPECT_EQ(tabs->geometry(), QRect(1, 2, 381, 260));
    EXPECT_EQ(Control(&p.style(), "SpeedButton1")->geometry(), QRect(2, 263, 191, 30));
    EXPECT_EQ(Control(&p.style(), "RichEdit1")->geometry(), QRect(151, 9, 218, 210));
    EXPECT_EQ(Control(&p.style(), "SpinEdit1")->geometry(), QRect(68, 111, 42, 22));
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_FALSE(tabs->tabIcon(1).isNull());
    EXPECT_TRUE(tabs->tabBar()->font().bold());
    // The tab under the mouse shows its caption in the highlight colour.
    p.open("ChangeSongsFont1");
    QTabBar* bar = tabs->tabBar();
    // The event is sent straight to the tab bar and handled before sendEvent returns, so the
    // colours can be checked on the next line and the real mouse pointer plays no part.
    auto moveTo = [bar](int tab) {
        const QPointF at = bar->tabRect(tab).center();
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &move);
    };
    moveTo(1);
    EXPECT_EQ(bar->tabTextColor(1), bar->palette().color(QPalette::Highlight));
    // An invalid colour means that the tab has none of its own and is drawn in the palette's.
    // Checking for it shows that the highlight is taken back, not painted over with another
    // colour.
    EXPECT_FALSE(bar->tabTextColor(0).isValid());
    moveTo(0);
    EXPECT_EQ(bar->tabTextColor(0), bar->palette().color(QPalette::Highlight));
    EXPECT_FALSE(bar->tabTextColor(1).isValid());
    // Tab 0 was the last one highlighted, so it is the one that leaving the bar has to clear; tab
    // 1 was cleared by the move before.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    EXPECT_FALSE(bar->tabTextColor(0).isValid());
    p.click("SpeedButton2");
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Language"));
    EXPECT_EQ(Control<QLabel>(&p.style(), "Label7")->text(), QStringLiteral("Styled menus"));
    EXPECT_EQ(Control<QLabel>(&p.style(), "Label8")->text(), QStringLiteral("Follow Winamp"));
    for (const char* tile : {"TileImage1", "TileImage2", "TileImage3"}) {
        EXPECT_EQ(Control<TiledPanel>(&p.style(), tile)->tile().size(), QSize(267, 265)) << tile;
    }
}

// Each font gets a mark of its own (bold and height, italic, colour, face name), so a line drawn
// in the wrong one of the four fails the comparison.
TEST(StyleDialog, ThePreviewShowsTheSamplePageInTheWorkingFontsAndAlignment) {
    Program p([](SettingsSnapshot& s) {
        s.captionFont.bold = true;
        s.captionFont.height = -24;
        s.authorsFont.italic = true;
        s.albumFont.color = RgbColor(200, 0, 0);
        s.textFont.name = "Liberation Mono";
        s.textAlign = 2;
    });
    p.open("ChangeSongsFont1");
    // A reference to the live settings, not a copy: the check of TextAlign at the end reads the
    // value as it stands after the click on the alignment group.
    const AppSettings& s = p.main().store().settings();
    PageView* preview = p.preview();
    ASSERT_EQ(preview->lineCount(), 14);
    EXPECT_EQ(preview->line(0), "Sample Song Name");
    EXPECT_EQ(preview->line(1), "Authors: Sample Authors");
    EXPECT_EQ(preview->line(2), "Album: Sample Album");
    // The 14 lines are three headings, an empty line, four lines of text, an empty line, four more
    // lines of text and a last empty line: 3 + 1 + 4 + 1 + 4 + 1.
    for (int i : {3, 8, 13}) {
        EXPECT_EQ(preview->line(i), "") << i;
    }
    for (int i : {4, 5, 6, 7, 9, 10, 11, 12}) {
        EXPECT_EQ(preview->line(i), "Sample Song Text") << i;
    }
    EXPECT_EQ(preview->attributesAt(3), s.CaptionFont);
    // The offset of 3 lands inside the heading and not on its edge, where the attributes of a
    // neighbouring line could be returned.
    EXPECT_EQ(preview->attributesAt(LineStart(preview, 1) + 3), s.AuthorsFont);
    EXPECT_EQ(preview->attributesAt(LineStart(preview, 2) + 3), s.AlbumFont);
    EXPECT_EQ(preview->attributesAt(LineStart(preview, 3)), s.TextFont);
    EXPECT_EQ(preview->attributesAt(preview->textLength() - 3), s.TextFont);
    for (int i = 0; i < preview->lineCount(); ++i) {
        EXPECT_EQ(preview->alignmentOfLine(i), 2) << i;
    }
    EXPECT_EQ(preview->selStart(), 0);
    EXPECT_EQ(preview->selLength(), 0);
    EXPECT_TRUE(preview->isViewShown());

    // The alignment group changes the working copy and the preview only.
    Control<RadioGroup>(&p.style(), "RadioGroup1")->button(0)->click();
    EXPECT_EQ(p.style().editTextAlign(), 0);
    EXPECT_EQ(preview->alignmentOfLine(7), 0);
    EXPECT_EQ(s.TextAlign, 2);
}

TEST(StyleDialog, CancelAfterAFontChangeLeavesThePageAndReopeningShowsTheMainFonts) {
    Program p;
    // Both fonts are copied by value before the dialog opens, so the later comparisons are with
    // the state before any change.
    const WinFont before = p.main().store().settings().CaptionFont;
    const WinFont pageBefore = p.page()->attributesAt(1);
    p.open("ChangeSongsFont1");
    test::ModalAnswerer answers;
    // SpeedButton3 to SpeedButton6 open the chooser for the caption, authors, album and text fonts
    // in that order. The answer has to be queued before the click.
    ThenChooseFont(answers, [](QFontDialog* d) { d->setCurrentFont(SerifItalic20()); });
    p.click("SpeedButton3");
    EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("QFontDialog")});
    EXPECT_EQ(p.style().editCaptionFont().name, "Liberation Serif");
    EXPECT_EQ(p.style().editCaptionFont().size(), 20);
    EXPECT_TRUE(p.style().editCaptionFont().italic);
    // The preview follows the working copy as soon as the chooser is confirmed, with no "OK" in
    // the style dialog.
    EXPECT_EQ(p.preview()->attributesAt(1), p.style().editCaptionFont());

    p.click("SpeedButton2");
    EXPECT_EQ(p.main().store().settings().CaptionFont, before);
    EXPECT_EQ(p.page()->attributesAt(1), pageBefore);
    // Opening loads the working copies afresh from the main settings; if they were kept from the
    // last time, the cancelled font would show up here.
    p.open("ChangeSongsFont1");
    EXPECT_EQ(p.style().editCaptionFont(), before);
    EXPECT_EQ(p.preview()->attributesAt(1), before);
}

TEST(StyleDialog, ACancelledFontChooserChangesNothing) {
    Program p;
    p.open("ChangeSongsFont1");
    const WinFont before = p.style().editTextFont();
    const WinFont shown = p.preview()->attributesAt(LineStart(p.preview(), 4));
    test::ModalAnswerer answers;
    answers.then([](QWidget* w) {
        auto* dialog = qobject_cast<QFontDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        // The chooser is given another font before it is rejected, so the test would notice a
        // result taken over in spite of the cancel.
        dialog->setCurrentFont(SerifItalic20());
        dialog->reject();
    });
    p.click("SpeedButton6");
    EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("QFontDialog")});
    EXPECT_EQ(p.style().editTextFont(), before);
    EXPECT_EQ(p.preview()->attributesAt(LineStart(p.preview(), 4)), shown);
}

// The chooser's effects and colour reach the working font, and "OK" puts
// them on the page; a confirmed chooser left as it opened keeps the font,
// face name and colour included.
TEST(StyleDialog, TheFontChooserSetsEffectsAndColourAndOkPutsThemOnThePage) {
    Program p([](SettingsSnapshot& s) { s.albumFont.color = kWindowTextColor; });
    p.open("ChangeSongsFont1");
    {
        // The block ends this answerer before the next one is made, so the later one starts with
        // an empty `kinds` and its check counts a single dialog.
        test::ModalAnswerer answers;
        ThenChooseFont(answers, [](QFontDialog* d) {
            QFont f = d->currentFont();
            f.setUnderline(true);
            f.setStrikeOut(true);
            d->setCurrentFont(f);
            // A QFont carries no colour, so the colour is chosen through the combo box. Were there
            // no entry "Red", findText would give -1, nothing would be selected and the colour
            // check below would fail.
            auto* colours = Control<QComboBox>(d, "FontColorBox");
            colours->setCurrentIndex(colours->findText(QStringLiteral("Red")));
        });
        p.click("SpeedButton5");
    }
    const WinFont chosen = p.style().editAlbumFont();
    EXPECT_TRUE(chosen.underline);
    EXPECT_TRUE(chosen.strikeOut);
    EXPECT_EQ(chosen.color, RgbColor(255, 0, 0));
    // Only the effects and the colour were changed, so the face name must come back from the
    // chooser as it was stored.
    EXPECT_EQ(chosen.name, "MS Sans Serif");
    // The one chooser again, confirmed as it opened.
    test::ModalAnswerer answers;
    ThenChooseFont(answers, [](QFontDialog*) {});
    p.click("SpeedButton4");
    EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("QFontDialog")});
    EXPECT_EQ(p.style().editAuthorsFont(), p.main().store().settings().AuthorsFont);
    EXPECT_EQ(p.style().editAuthorsFont().color, kWindowTextColor);

    p.click("SpeedButton1");
    EXPECT_FALSE(p.style().isVisible());
    EXPECT_TRUE(p.main().isEnabled());
    EXPECT_EQ(p.main().store().settings().AlbumFont, chosen);
    EXPECT_EQ(p.page()->attributesAt(LineStart(p.page(), 2) + 1), chosen);
}

// 0 comes from the settings file (which SettingsFile writes); a larger
// number there would keep the splash up for as long, so the others are put
// into the main window's settings as the file would.
TEST(StyleDialog, SplashSecondsAreShownWithinOneToAThousandAndOkStoresThem) {
    Program p([](SettingsSnapshot& s) { s.splashSeconds = 0; });
    const struct {
        int stored;
        int shown;
    } cases[] = {{0, 1}, {5000, 1000}, {-7, 1}, {42, 42}};
    // The shown number is the stored one limited to 1..1000: 0 and -7 become 1, 5000 becomes 1000,
    // and 42 stays.
    for (const auto& c : cases) {
        // Makes sure that each number other than 0 is really new to the settings, so the check
        // after "OK" cannot pass on a value left by the round before.
        ASSERT_TRUE(c.stored == 0 || p.main().store().settings().SplashSeconds != c.stored);
        p.main().store().setSplashSeconds(c.stored);
        p.open("ChangeSongsFont1");
        auto* spin = Control<QSpinBox>(&p.style(), "SpinEdit1");
        EXPECT_EQ(spin->value(), c.shown) << c.stored;
        p.click("SpeedButton1");
        // "OK" stores the number shown, not the one loaded, so 5000 turns into 1000 although
        // nobody touched the box.
        EXPECT_EQ(p.main().store().settings().SplashSeconds, c.shown) << c.stored;
    }
}

TEST(StyleDialog, TheSplashNumberCanOnlyBeStepped) {
    Program p;
    p.main().store().setSplashSeconds(7);
    p.open("ChangeSongsFont1");
    auto* spin = Control<QSpinBox>(&p.style(), "SpinEdit1");
    spin->setFocus();
    // Typed digits and Backspace must both be ignored. The text is checked beside the value
    // because an editor can hold typed characters that have not become its value. Stepping still
    // works: 7 goes up twice to 9 and down once to 8.
    QTest::keyClicks(spin, QStringLiteral("25"));
    QTest::keyClick(spin, Qt::Key_Backspace);
    EXPECT_EQ(spin->value(), 7);
    EXPECT_EQ(spin->text(), QStringLiteral("7"));
    QTest::keyClick(spin, Qt::Key_Up);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 9);
    spin->stepDown();
    EXPECT_EQ(spin->value(), 8);
    p.click("SpeedButton1");
    EXPECT_EQ(p.main().store().settings().SplashSeconds, 8);
}

TEST(StyleDialog, ClickingTheTextBesideACheckBoxTogglesTheBox) {
    // The boxes start in opposite states, so one click has to clear a box and the other has to set
    // one.
    Program p([](SettingsSnapshot& s) {
        s.advancedMenus = true;
        s.followPlayer = false;
    });
    p.open("ChangeSongsFont1");
    auto* menus = Control<QCheckBox>(&p.style(), "CheckBox1");
    auto* follow = Control<QCheckBox>(&p.style(), "CheckBox2");
    ASSERT_TRUE(menus->isChecked());
    ASSERT_FALSE(follow->isChecked());
    QTest::mouseClick(Control(&p.style(), "Label7"), Qt::LeftButton);
    QTest::mouseClick(Control(&p.style(), "Label8"), Qt::LeftButton);
    EXPECT_FALSE(menus->isChecked());
    EXPECT_TRUE(follow->isChecked());
    EXPECT_FALSE(p.style().editAdvancedMenus());
    EXPECT_TRUE(p.style().editFollowPlayer());
    // A second click on the same text returns the box to unchecked, which shows that the text
    // toggles the box and does not merely set it.
    QTest::mouseClick(Control(&p.style(), "Label8"), Qt::LeftButton);
    EXPECT_FALSE(follow->isChecked());
    EXPECT_FALSE(p.style().editFollowPlayer());
    // Nothing reaches the main window before "OK".
    EXPECT_TRUE(p.main().store().settings().AdvancedMenus);
    EXPECT_FALSE(p.main().store().settings().FollowPlayer);
}

TEST(StyleDialog, OkStopsTheFollowerAtOnceAndSwitchesTheMenusSetting) {
    Program p([](SettingsSnapshot& s) {
        s.advancedMenus = true;
        s.followPlayer = true;
    });
    ASSERT_TRUE(p.main().followerTimerActive());
    p.open("ChangeSongsFont1");
    p.click("CheckBox2");
    p.click("CheckBox1");
    // Unchecking the box touches the working copy only; the timer runs on until "OK".
    EXPECT_TRUE(p.main().followerTimerActive());
    p.click("SpeedButton1");
    EXPECT_FALSE(p.main().followerTimerActive());
    EXPECT_FALSE(p.main().store().settings().FollowPlayer);
    EXPECT_FALSE(p.main().store().settings().AdvancedMenus);
    // The menus are drawn plainly at once: no off-screen picture is left.
    EXPECT_FALSE(p.main().menuBitmapExists());

    p.open("ChangeSongsFont1");
    // The box must open unchecked from the stored setting, as the next click is meant to switch
    // the follower on again and would otherwise switch it off.
    EXPECT_FALSE(Control<QCheckBox>(&p.style(), "CheckBox2")->isChecked());
    p.click("CheckBox2");
    p.click("CheckBox1");
    p.click("SpeedButton1");
    EXPECT_TRUE(p.main().followerTimerActive());
    EXPECT_TRUE(p.main().store().settings().AdvancedMenus);
    EXPECT_TRUE(p.main().menuBitmapExists());
}

// "OK" from the language tab applies the "General" values as the main
// window had them, and renders the page again with them.
TEST(StyleDialog, OkOnTheLanguageTabAppliesTheGeneralValuesUnchanged) {
    Program p;
    p.main().store().setSplashSeconds(12);
    WinFont caption = p.main().store().settings().CaptionFont;
    // Turning bold over makes the caption font differ from the one in the settings file, so values
    // reloaded from there would be noticed. The 12 seconds lie within 1..1000 and are not changed
    // by the limit.
    caption.bold = !caption.bold;
    p.main().store().setPageFont(0, caption);
    // A copy, taken after the changes above; `after` below is a reference to the live settings.
    // With two references the comparisons would hold whatever "OK" did.
    const AppSettings before = p.main().store().settings();
    // A selection on the page: only drawing the page again clears it.
    p.main().browser().selectOnPage(2, 3);
    ASSERT_EQ(p.page()->selLength(), 3);
    p.open("ChooseProgramLanguage1");
    ASSERT_EQ(Control<QTabWidget>(&p.style(), "PageControl1")->currentIndex(), 1);
    p.click("SpeedButton1");
    const AppSettings& after = p.main().store().settings();
    EXPECT_EQ(after.CaptionFont, before.CaptionFont);
    EXPECT_EQ(after.AuthorsFont, before.AuthorsFont);
    EXPECT_EQ(after.AlbumFont, before.AlbumFont);
    EXPECT_EQ(after.TextFont, before.TextFont);
    EXPECT_EQ(after.TextAlign, before.TextAlign);
    EXPECT_EQ(after.SplashSeconds, 12);
    EXPECT_EQ(after.AdvancedMenus, before.AdvancedMenus);
    EXPECT_EQ(after.FollowPlayer, before.FollowPlayer);
    EXPECT_EQ(after.LangFile, before.LangFile);
    EXPECT_EQ(p.page()->attributesAt(1), before.CaptionFont);
    EXPECT_EQ(p.page()->selLength(), 0);
}

// The name as languageName() returns it after Russian.lng is read. It is compared byte for byte,
// and the escapes keep it independent of the encoding of this source file.
const char kRussianName[] = "\xD0\xD3\xD1\xD1\xCA\xC8\xC9";

TEST(LanguageTab, AFileUnderTheProgramDirectoryIsStoredRelativeAndAppliedAtOnce) {
    Program p;
    ASSERT_EQ(p.main().languageName(), "English");
    p.open("ChooseProgramLanguage1");
    QString startDir;
    QString filter;
    test::ModalAnswerer answers;
    // Answers are used up in the order they are queued: this one serves the first click on
    // SpeedButton7 and the chosen file serves the second. The captured strings are filled while
    // that click is still running.
    answers.then([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        startDir = dialog->directory().absolutePath();
        filter = dialog->selectedNameFilter();
        dialog->reject();
    });
    answers.thenChooseFile(p.dir.file(QStringLiteral("Lang/Russian.lng")));
    p.click("SpeedButton7");  // looked at and cancelled
    EXPECT_EQ(startDir, QDir(p.dir.file(QStringLiteral("Lang"))).absolutePath());
    EXPECT_EQ(filter, QStringLiteral("Tallowmere Language Files (*.LNG *.lng)"));
    EXPECT_EQ(p.main().languageName(), "English");

    p.click("SpeedButton7");
    EXPECT_EQ(p.main().languageName(), kRussianName);
    // The path is stored from the program directory downwards, with a backslash as separator,
    // although the dialog returned a full path with slashes.
    EXPECT_EQ(p.main().store().settings().LangFile, "Lang\\Russian.lng");
    auto* fileLine = Control<QLabel>(&p.style(), "Label4");
    EXPECT_TRUE(fileLine->text().endsWith(QStringLiteral(" Lang\\Russian.lng")));
    EXPECT_EQ(fileLine->toolTip(), fileLine->text());
    // The words before the path come from the language file, so a Cyrillic first letter shows that
    // the open dialog was given its new texts at once.
    EXPECT_EQ(fileLine->text().at(0).script(), QChar::Script_Cyrillic);
    EXPECT_TRUE(p.style().isVisible());

    // "Cancel" keeps the new language, which the settings file then stores.
    p.click("SpeedButton2");
    // The language is not a working copy like the fonts: it takes effect when the file is chosen,
    // so "Cancel" has nothing to take back.
    EXPECT_EQ(p.main().languageName(), kRussianName);
    EXPECT_EQ(p.main().store().settings().LangFile, "Lang\\Russian.lng");
    const std::string saved = p.exit();
    EXPECT_NE(saved.find("Lang\\Russian.lng"), std::string::npos);
}

TEST(LanguageTab, AFileOutsideTheProgramDirectoryKeepsItsFullPath) {
    Program p;
    QTemporaryDir elsewhere;
    const QString file = elsewhere.path() + QStringLiteral("/Mine.lng");
    ASSERT_TRUE(QFile::copy(p.dir.file(QStringLiteral("Lang/Russian.lng")), file));
    p.open("ChooseProgramLanguage1");
    test::ModalAnswerer answers;
    answers.thenChooseFile(file);
    p.click("SpeedButton7");
    // The setting holds the path as bytes in the encoding of the file system, so the expected
    // value is encoded the same way; the label shows it as text and is compared with the QString
    // itself.
    const std::string full = QFile::encodeName(file).toStdString();
    EXPECT_EQ(p.main().store().settings().LangFile, full);
    EXPECT_EQ(p.main().languageName(), kRussianName);
    EXPECT_TRUE(Control<QLabel>(&p.style(), "Label4")->text().endsWith(QLatin1Char(' ') + file));
}

TEST(LanguageTab, ACancelledFileDialogChangesNothing) {
    Program p;
    p.open("ChooseProgramLanguage1");
    // Both label texts are taken before the click, so they can be compared after it without
    // spelling out the second one.
    const QString line = Control<QLabel>(&p.style(), "Label3")->text();
    const QString fileLine = Control<QLabel>(&p.style(), "Label4")->text();
    test::ModalAnswerer answers;
    // An empty file name makes the answerer cancel the dialog.
    answers.thenChooseFile(QString());
    p.click("SpeedButton7");
    EXPECT_EQ(answers.kinds, QStringList{QStringLiteral("file")});
    EXPECT_EQ(p.main().store().settings().LangFile, "Lang\\English.lng");
    EXPECT_EQ(p.main().languageName(), "English");
    EXPECT_EQ(Control<QLabel>(&p.style(), "Label3")->text(), line);
    EXPECT_EQ(Control<QLabel>(&p.style(), "Label4")->text(), fileLine);
    EXPECT_EQ(line, QStringLiteral("Current language: English"));
}

// A file that the language reader refuses: one line longer than it takes.
void WriteRefusedLanguage(const test::ProgramDir& dir) {
    // The line has kLanguageLineCap + 10 characters before its break, so it is too long whether or
    // not the break is counted.
    dir.write(QStringLiteral("Lang/Long.lng"), std::string(kLanguageLineCap + 10, 'x') + "\r\n");
}

// A file that cannot be used offers the recovery over the style dialog;
// another file chosen there is the one applied and stored.
TEST(LanguageTab, TheRecoveredFileIsTheOneStored) {
    Program p;
    WriteRefusedLanguage(p.dir);
    p.open("ChooseProgramLanguage1");
    test::ModalAnswerer answers;
    // One click uses all three answers in turn: the refused file, "OK" on the error message, and
    // the file chosen in its place.
    answers.thenChooseFile(p.dir.file(QStringLiteral("Lang/Long.lng")));
    answers.thenPress(QMessageBox::Ok);
    answers.thenChooseFile(p.dir.file(QStringLiteral("Lang/Russian.lng")));
    p.click("SpeedButton7");
    EXPECT_EQ(answers.kinds, (QStringList{QStringLiteral("file"), QStringLiteral("error"),
                                          QStringLiteral("file")}));
    EXPECT_FALSE(p.main().lang().Failed());
    EXPECT_EQ(p.main().languageName(), kRussianName);
    // The choice made in the recovery replaces the first one, and its path is made relative in the
    // same way.
    EXPECT_EQ(p.main().store().settings().LangFile, "Lang\\Russian.lng");
}

TEST(LanguageTab, ACancelledRecoveryEndsTheProgramWithEmptyTexts) {
    Program p;
    WriteRefusedLanguage(p.dir);
    p.open("ChooseProgramLanguage1");
    // The spy must exist before the click, since it records only signals emitted after it was
    // made.
    QSignalSpy closed(&p.main(), &TCantrixWin::closed);
    test::ModalAnswerer answers;
    answers.thenChooseFile(p.dir.file(QStringLiteral("Lang/Long.lng")));
    answers.thenPress(QMessageBox::Ok);
    answers.thenChooseFile(QString());
    p.click("SpeedButton7");
    EXPECT_TRUE(p.main().lang().Failed());
    // Giving up the recovery closes the main window exactly once, from within the click.
    EXPECT_EQ(closed.count(), 1);
    // The texts were applied once more, all empty.
    EXPECT_EQ(p.style().windowTitle(), QStringLiteral("The Cantrix - "));
    EXPECT_EQ(Control<QAbstractButton>(&p.style(), "SpeedButton1")->text(), QString());
    // The refused file stays in the settings: the cancelled recovery does not bring back the
    // language file used before.
    EXPECT_EQ(p.main().store().settings().LangFile, "Lang\\Long.lng");
}

}  // namespace
}  // namespace cantrix
