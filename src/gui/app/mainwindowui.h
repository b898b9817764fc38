#pragma once

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <cstdint>
#include <vector>

#include "app/panelsplitter.h"
#include "library/songlistview.h"
#include "widgets/pageview.h"
#include "widgets/radiogroup.h"
#include "widgets/speedbutton.h"
#include "widgets/tiledpanel.h"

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

// The main window's controls and menus at their design places (client
// area 439 x 405), with their design texts. The window lays them out again
// on every resize.
struct MainWindowUi {
    static constexpr int kClientWidth = 439;
    static constexpr int kClientHeight = 405;
    // The design frame around the client area: 4-pixel borders, a 19-pixel
    // title bar and a 19-pixel menu bar.
    static constexpr int kFrameWidth = 8;
    static constexpr int kFrameHeight = 46;
    static constexpr int kMinOuterWidth = 447;
    static constexpr int kMinOuterHeight = 300;
    static constexpr int kPanelBorder = 1;
    static constexpr int kSplitterWidth = 5;
    static constexpr int kSplitterMinSize = 2;

    explicit MainWindowUi(QMainWindow* window);

    // The widest a list may be made whatever its panel: beyond any screen,
    // and far from the ends of int for the layout's sums.
    static constexpr int kMaxListWidth = 1 << 20;

    // Places the song list, the splitter and the page inside Panel1 for a
    // list of the given width (taken within 0 .. kMaxListWidth).
    void layOutPanel(int listWidth);
    // A list width as the layout allows it: at least the splitter's minimum
    // size, and, when `fitPanel`, no wider than leaves the splitter inside
    // Panel1 (panel width - splitter width - 2).
    int boundedListWidth(std::int64_t listWidth, bool fitPanel) const;
    int listWidth() const { return ListBox1->width(); }
    // The splitter's left edge inside Panel1.
    int splitterPosition() const { return Splitter1->x(); }

    TiledPanel* TileImage1;
    QFrame* Panel1;
    SongListView* ListBox1;
    PanelSplitter* Splitter1;
    PageView* RichEdit1;
    RadioGroup* RadioGroup1;
    QFrame* Bevel1;
    SpeedButton* SpeedButton7;
    SpeedButton* SpeedButton4;
    SpeedButton* SpeedButton6;
    SpeedButton* SpeedButton5;
    QLabel* Label1;
    SpeedButton* SpeedButton1;
    SpeedButton* SpeedButton2;
    QFrame* Bevel2;
    SpeedButton* SpeedButton8;
    SpeedButton* SpeedButton3;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* Savesongas;
    QAction* SaveAppropriateMelodyFileAs1;
    QAction* Print1;
    QAction* ChangeSongsFont1;
    QAction* WordWrap1;
    QAction* Search1;
    QAction* SongInfo1;
    QAction* Exit1;
    QMenu* Options1;
    QAction* Define1;
    QMenu* Language1;
    QAction* ChooseProgramLanguage1;
    QMenu* Help1;
    QAction* EnglishHelp1;
    QAction* Help2;
    QAction* Mailtoauthors1;
    QAction* EngForum1;
    QAction* forum1;
    QAction* GotoofficialWebsite1;
    QAction* About1;

    QMenu* PopupMenu1;
    QAction* Copy1;
    QAction* CopyAllSongTextToBuffer1;
    QAction* SaveSongAs1;
    QAction* Save1;
    QAction* Printsongtext1;
    QAction* AddSongTotheBookmarks1;
    QAction* Changesongstyle1;
    QAction* WordWrap2;
    QAction* Search2;

    QMenu* PopupMenu2;
    QAction* Change1;

    // The menu image list, and which image each item shows.
    std::vector<QIcon> ImageList1;
    std::vector<std::pair<QAction*, int>> itemImages;
    void applyMenuImages();
};

}  // namespace cantrix
