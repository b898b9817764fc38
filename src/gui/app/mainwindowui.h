#pragma once

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <cstdint>
#include <vector>

#include "core/settings/settingsfile.h"
#include "gui/app/panelsplitter.h"
#include "gui/library/songlistview.h"
#include "gui/shell/menustyle.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/radiogroup.h"
#include "gui/widgets/speedbutton.h"
#include "gui/widgets/tiledpanel.h"

class QMainWindow;

namespace cantrix {

// Indexes of the menu image list.
enum MenuImage {
    kMiSong,
    kMiSave,
    kMiSaveMidi,
    kMiPrint,
    kMiStyle,
    kMiWordWrap,
    kMiSearch,
    kMiInfo,
    kMiExit,
    kMiCopy,
    kMiCopyAll,
    kMiBookmark,
    kMiBookmarkIndex,
    kMiLang,
    kMiEnglishHelp,
    kMiRussianHelp,
    kMiMail,
    kMiForum,
    kMiSite,
    kMiAbout,
    kMiFont,
    kMenuImageCount
};

class LanguageSlice;
class PageFindBar;

// The main window's controls and menus at their design places (client
// area 439 x 405), with their design texts. The window lays them out again
// on every resize. Only the main window and its settings side reach them;
// each control carries its name as its object name.
class MainWindowUi {
public:
    static constexpr int kClientWidth = 439;
    static constexpr int kClientHeight = 405;
    // The design frame around the client area: 4-pixel borders, a 19-pixel
    // title bar and a 19-pixel menu bar.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 46;
    static constexpr int kMinOuterWidth = kMinWindowWidth;
    static constexpr int kMinOuterHeight = kMinWindowHeight;
    static constexpr int kPanelBorder = 1;
    static constexpr int kSplitterWidth = 5;
    static constexpr int kSplitterMinSize = 2;

    explicit MainWindowUi(QMainWindow* window);

    // Puts the main window's texts of the language file into its controls.
    void applyTexts(const LanguageSlice& texts);
    // The widest a list may be made whatever its panel: beyond any screen,
    // and far from the ends of int for the layout's sums.
    static constexpr int kMaxListWidth = 1 << 20;

    // Places the song list, the splitter and the page inside Panel1 for a
    // list of the given width (taken within 0 .. kMaxListWidth); the find
    // bar, while it shows, takes its height under the page.
    void layOutPanel(int listWidth);
    // A list width as the layout allows it: at least the splitter's minimum
    // size, and, when `fitPanel`, no wider than leaves the splitter inside
    // Panel1 (panel width - splitter width - 2).
    int boundedListWidth(std::int64_t listWidth, bool fitPanel) const;
    int listWidth() const { return ListBox1->width(); }
    // The splitter's left edge inside Panel1.
    int splitterPosition() const { return Splitter1->x(); }

private:
    friend class TCantrixWin;
    friend class MainSettingsTarget;

    TiledPanel* TileImage1;           // client area with the tiled background
    QFrame* Panel1;                   // raised panel around list, splitter and page
    SongListView* ListBox1;           // song list
    PanelSplitter* Splitter1;         // splitter between list and page
    PageView* RichEdit1;              // song page
    PageFindBar* FindBar1 = nullptr;  // find bar under the page, while it shows
    RadioGroup* RadioGroup1;          // sort order: names or albums
    QFrame* Bevel1;                   // melody position track
    SpeedButton* SpeedButton7;        // melody position thumb
    SpeedButton* SpeedButton4;        // play
    SpeedButton* SpeedButton6;        // pause
    SpeedButton* SpeedButton5;        // stop
    QLabel* Label1;                   // melody time
    SpeedButton* SpeedButton1;        // search
    SpeedButton* SpeedButton2;        // song info
    QFrame* Bevel2;                   // volume track
    SpeedButton* SpeedButton8;        // volume thumb
    SpeedButton* SpeedButton3;        // exit

    QMenuBar* MainMenu1;                    // menu bar
    QMenu* File1;                           // "Song" menu
    QAction* Savesongas;                    // save song as
    QAction* SaveAppropriateMelodyFileAs1;  // save melody as
    QAction* Print1;                        // print song text
    QAction* Songbook1;                     // songbook dialog
    QAction* ChangeSongsFont1;              // style dialog
    QAction* WordWrap1;                     // word wrap
    QAction* Search1;                       // search window
    QAction* FindOnPage1;                   // find bar under the page
    QAction* ZoomIn1;                       // page drawn larger
    QAction* ZoomOut1;                      // page drawn smaller
    QAction* ActualSize1;                   // page drawn at its fonts' sizes
    QAction* FollowMelody1;                 // page scrolls with the melody
    QAction* NextSong1;                     // next row of the list
    QAction* PreviousSong1;                 // previous row of the list
    QAction* SongInfo1;                     // song info window
    QAction* Exit1;                         // exit
    QMenu* Options1;                        // "Bookmarks" menu
    QAction* Define1;                       // bookmark manager
    QMenu* Language1;                       // "Language" menu
    QAction* ChooseProgramLanguage1;        // style dialog on its language page
    QMenu* Help1;                           // "Help" menu
    QAction* EnglishHelp1;                  // English help
    QAction* Help2;                         // Russian help
    QAction* Mailtoauthors1;                // mail to the authors
    QAction* EngForum1;                     // English forum
    QAction* forum1;                        // forum
    QAction* GotoofficialWebsite1;          // official web site
    QAction* About1;                        // About window

    QMenu* PopupMenu1;                  // song page pop-up menu
    QAction* Copy1;                     // copy the selection
    QAction* CopyAllSongTextToBuffer1;  // copy the whole page
    QAction* SaveSongAs1;               // save song as
    QAction* Save1;                     // save melody as
    QAction* Printsongtext1;            // print song text
    QAction* AddSongTotheBookmarks1;    // bookmark manager, to add the song
    QAction* Changesongstyle1;          // style dialog
    QAction* WordWrap2;                 // word wrap
    QAction* Search2;                   // search window

    QMenu* PopupMenu2;   // song list pop-up menu
    QAction* Change1;    // list font
    QAction* Songbook2;  // songbook dialog on the selected album (shown on an album header)

    // The menu image list, and which image each item shows.
    std::vector<QIcon> ImageList1;
    std::vector<std::pair<QAction*, int>> itemImages;
    void applyMenuImages();

    // The bar looks of the three menus: the main menu with its drop-down
    // menus, the song page's pop-up menu and the song list's pop-up menu.
    BarMenuStyle* MainMenu1Look;
    BarMenuStyle* PopupMenu1Look;
    BarMenuStyle* PopupMenu2Look;
    void attachMenuLooks(QMainWindow* window);
};

}  // namespace cantrix
