#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/keyvaluefile.h"
#include "core/settings/settingsfile.h"
#include "core/shell/helpfile.h"
#include "gui/app/mainwindowui.h"
#include "gui/app/settingsstore.h"
#include "gui/shell/menupainter.h"
#include "gui/shell/stylechangewin.h"

namespace cantrix {

class Bookmarks;
class LaterFileWriter;
class MprisPlayers;
class PlayerFollower;
class MelodyStrip;
class MelodyFollower;
class PageFindBar;
class SongBrowser;
class SongExport;
class TSplash;
class TLang;
class QtLanguageRecovery;
class TCantrixFindWin;
class TCantrixSongInfo;
class TBookmarksWin;
class TInfoWin;
class TStyleChangeWin;
class TWinampHookWin;
class LanguageSlice;
class SongbookDialog;
class THelpWin;
struct LanguageTexts;
class ModalWindow;

// The six secondary windows, created after the main window; they live until
// the program ends.
struct SecondaryWindows {
    TCantrixFindWin* FindWin = nullptr;
    TCantrixSongInfo* SongInfo = nullptr;
    TBookmarksWin* BookmarksWin = nullptr;
    TInfoWin* InfoWin = nullptr;
    TStyleChangeWin* StyleChangeWin = nullptr;
    TWinampHookWin* WinampHookWin = nullptr;
};

// The top left corner that centres a window of `outer` size on `area`; a
// window larger than the area starts at the area's top left corner.
QPoint CentredTopLeft(const QRect& area, const QSize& outer);

// The main window. Its construction builds the parts (the settings store,
// the song browser, the export, the player strip, the bookmarks, the
// follower) and connects them to its controls; load() then reads everything
// while the splash shows. Its first showing applies the interface language;
// its destruction saves the settings.
class TCantrixWin : public QMainWindow {
    Q_OBJECT
public:
    // `programDir` is the directory every data file is read from, ending
    // with '/'; the settings file is kept in `settingsDir` (also ending with
    // '/'), which defaults to `programDir`. Nothing is read yet.
    explicit TCantrixWin(std::string programDir, std::string settingsDir = {});
    ~TCantrixWin() override;

    // The loading, with the splash shown: the title index, the settings, the
    // language, the volume control, the menus' look and the first page; then
    // the splash's wait, on the event loop with no user input handled, and
    // the follower's timer. `splash` is the splash, shown before this window
    // was built.
    void load(std::unique_ptr<TSplash> splash);
    // While on, a long first page is drawn on a thread of its own, and the
    // remaining windows are built meanwhile, with its first lines in the
    // page; the whole page comes in once the window has painted them.
    void setFirstPageDrawnAside(bool on);

    // The six secondary windows are made by `make`, which hands them to
    // setSecondaryWindows, the first time one of them is needed; their owner
    // may make them sooner. They take the interface texts applied so far.
    void setSecondaryWindowsMaker(std::function<void()> make);
    void setSecondaryWindows(const SecondaryWindows& windows);
    // Makes them first when they are still to make.
    const SecondaryWindows& secondaryWindows();

    // The model the windows share.
    SettingsStore& store() { return store_; }
    SongBrowser& browser() { return *browser_; }
    // This window's own parts.
    Bookmarks& bookmarks() { return *bookmarks_; }
    SongExport& songExport() { return *songExport_; }
    SongbookDialog& songbook() { return *songbook_; }
    MelodyStrip& melody() { return *melody_; }
    PageFindBar& findBar() { return *findBar_; }
    MelodyFollower& melodyFollower() { return *melodyFollower_; }
    const TLang& lang() const { return *Lang; }
    const std::string& ProgramDir() const { return ProgramDir_; }
    const QStringList& messageTexts() const { return MessageTexts; }
    const std::string& languageName() const { return LanguageName; }
    bool followerTimerActive() const { return Timer2.isActive(); }
    // A settings file that could not be written asked the program to end.
    bool terminateRequested() const { return terminateRequested_; }
    // Opens the language file `path` and applies its texts; when no
    // language could be loaded, the program ends.
    void openLanguageFile(const std::string& path);

    // The window's size in the design frame: the client area plus 8 x 46
    // for borders, title bar and menu bar.
    int outerWidth() const;
    int outerHeight() const;
    void setOuterSize(int width, int height);

    void FormShow();
    void FormResize();
    // Takes the interface texts from the language file, in file order, and
    // hands each window its own.
    void ApplyLanguage();
    // This window's own interface texts.
    void applyTexts(const LanguageSlice& texts);
    // The secondary windows' texts, to those made so far.
    void applySecondaryTexts(const LanguageTexts& texts);
    void Splitter1Moved();
    void ResizeSeekBar(int width);
    void RefreshVolumeThumb();
    bool InitVolumeControl();
    void UpdateMenuLook();
    // Whether the off-screen picture of the owner-drawn menus exists.
    bool menuBitmapExists() const { return MenuBitmap != nullptr; }
    // Draws one item of the owner-drawn menus.
    void BcCustomDrawModule1DrawMenuItem(QPainter& ACanvas, QImage* pixels,
                                         const MenuItemToDraw& AMenuItem);
    void SpeedButton3Click() { close(); }
    // The commands that open the search window: they disable this window
    // and show the search window.
    void openSearch();
    void SpeedButton1Click() { openSearch(); }
    void Search1Click() { openSearch(); }
    void Search2Click() { openSearch(); }
    void ListBox1KeyPress() { openSearch(); }
    void RichEdit1KeyPress() { openSearch(); }
    void Exit1Click() { close(); }
    // The commands that open the song info window.
    void openSongInfo();
    void SpeedButton2Click() { openSongInfo(); }
    void SongInfo1Click() { openSongInfo(); }
    // "&About": disables this window and shows the About window.
    void About1Click();

    // Help and the maker's addresses. Opens `book` from the program directory
    // in the help window, at its contents page; a book that cannot be read
    // is reported in an error box over `owner` (this window when null).
    void openHelpFile(HelpBook book, QWidget* owner = nullptr);
    // The help window; null until a book was first opened.
    THelpWin* helpWindow() const { return helpWin_.get(); }
    // F1: the help book of the interface language.
    void FormHelp();
    void EnglishHelp1Click() { openHelpFile(HelpBook::English); }
    void Help2Click() { openHelpFile(HelpBook::Russian); }
    void GotoofficialWebsite1Click();
    void forum1Click();
    void EngForum1Click();
    void Mailtoauthors1Click();
    // The commands that open the style dialog: on its "General" tab from the
    // main menu and the page's pop-up menu, on its "Language" tab from the
    // language menu.
    void openStyleDialog(TStyleChangeWin::Tab tab);
    void ChangeSongsFont1Click() { openStyleDialog(TStyleChangeWin::Tab::General); }
    void Changesongstyle1Click() { openStyleDialog(TStyleChangeWin::Tab::General); }
    void ChooseProgramLanguage1Click() { openStyleDialog(TStyleChangeWin::Tab::Language); }
    // The order group's choice rebuilds the list in that order.
    void RadioGroup1Click();
    // The song list's font, chosen in the font dialog.
    void Change1Click();
    // Word wrap on the page, from either menu.
    void WordWrap1Click();
    void WordWrap2Click() { WordWrap1Click(); }
    // Reading comfort. Ctrl+F: the find bar under the page.
    void FindOnPage1Click();
    // Ctrl+Plus, Ctrl+Minus, Ctrl+0, and Ctrl with the wheel (`steps`
    // levels): the page's zoom, shown for a moment in its corner.
    void ZoomIn1Click() { zoomPage(1); }
    void ZoomOut1Click() { zoomPage(-1); }
    void ActualSize1Click();
    void zoomPage(int steps);
    // The page scrolls with the melody while the item is checked.
    void FollowMelody1Click();
    // Alt+Down, Alt+Up and the mouse's forward and back buttons: the next or
    // previous row of the list, as a click on it.
    void NextSong1Click() { stepSong(1); }
    void PreviousSong1Click() { stepSong(-1); }
    void stepSong(int step);

    // The menu image list.
    const std::vector<QIcon>& menuImages() const { return ui_.ImageList1; }
    // The window the language reader's boxes open over once the program
    // runs: the style dialog while it is open, otherwise this window.
    QWidget* languageDialogParent();

signals:
    // The window was closed: the program is to end.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    // FormKeyPress: a SPACE that no control took opens the search window.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The secondary window that acts modally now (the main window is then
    // disabled); null when none is open.
    ModalWindow* openCompanion() const;
    // Raises and activates that window.
    void bringCompanionForward();
    // The keys of the player strip and F10 for the menu bar.
    void wireKeys();
    void FormDestroy();
    // What a change of the settings shows: word wrap's check marks, the
    // bookmarks' captions in the list font; once loaded, the follower's
    // timer, the menus' look and the page in its new style.
    void settingsChanged(SettingsParts what);
    void loadPictures();
    // Centres the window on the screen at its current outer size.
    void centreOnScreen();
    void wireHandlers();
    void wireStyleCommands();
    void LoadSettings();
    // "Cantrix.ini" beside "Cantrix.dat": read with it, written whenever one
    // of its settings changes and at exit, never reported when it cannot be.
    void SaveExtraSettings();
    void wireComfortCommands();
    // What SaveSettings writes: the window's state as it stands.
    SettingsSnapshot currentSettings() const;
    // The settings file's bytes as SaveSettings would write them.
    std::string settingsFileBytes() const;
    bool SaveSettings();
    // Writes the settings file on the writer's thread, as SaveSettings
    // would, so that a crash does not lose what changed (the bookmarks). A
    // failure is left to the save at exit, which says so.
    void saveSettingsLater();
    bool ResetSettings();
    void Define1Click();
    void AddSongTotheBookmarks1Click();
    friend class MainSettingsTarget;

    std::string ProgramDir_;
    // Where "Cantrix.dat" is read and written.
    std::string SettingsDir_;
    MainWindowUi ui_;
    SettingsStore store_;
    std::unique_ptr<SongBrowser> browser_;
    std::unique_ptr<Bookmarks> bookmarks_;
    std::unique_ptr<SongExport> songExport_;
    SongbookDialog* songbook_ = nullptr;  // the songbook dialog
    std::unique_ptr<MelodyStrip> melody_;
    PageFindBar* findBar_ = nullptr;  // owned by the panel
    std::unique_ptr<MelodyFollower> melodyFollower_;
    // "Cantrix.ini" as read, so that keys of other versions stay in it.
    KeyValueFile extraSettingsFile_;
    // The zoom shown on the page while it changes ("Zoom: %1 %").
    QString zoomNoteText_ = QStringLiteral("Zoom: %1 %");
    std::unique_ptr<TSplash> splash_;
    std::unique_ptr<QtLanguageRecovery> recovery_;
    std::unique_ptr<TLang> Lang;
    // Writes the settings file while the program runs.
    std::unique_ptr<LaterFileWriter> settingsWriter_;
    QStringList MessageTexts;
    std::string LanguageName;
    std::unique_ptr<MprisPlayers> mpris_;
    std::unique_ptr<PlayerFollower> follower_;
    SecondaryWindows windows_;
    std::function<void()> makeSecondaryWindows_;   // empty once they are made
    std::unique_ptr<LanguageTexts> appliedTexts_;  // the interface texts applied last
    QTimer Timer1;
    QTimer Timer2;
    bool FirstShow = false;
    // load() has run: changes of the settings now take effect at once.
    bool loaded_ = false;
    bool terminateRequested_ = false;
    int LastLayoutWidth = 0;
    int LastLayoutHeight = 0;
    int MenuBarRight = 0;
    // Help: the F1 key and the help menu's commands.
    void wireHelpCommands();
    std::unique_ptr<THelpWin> helpWin_;
    // The off-screen picture the menus' gradients are painted in; it exists
    // exactly while the menus are owner-drawn.
    std::unique_ptr<QImage> MenuBitmap;
};

}  // namespace cantrix
