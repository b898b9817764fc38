/*
 * Builds the main window's controls and menus in code at fixed pixel places, gives them language
 * texts and icons, and divides the panel between song list, splitter and page. The constructor
 * creates the widgets under the window's central widget and hands the finished menus to
 * attachMenuLooks as its last step. No Qt layout object is used, so layOutPanel must be called
 * again whenever the panel size, the list width or the find bar changes; boundedListWidth turns a
 * wished width into one to pass to it. Icons arrive separately: addItem notes an image number for
 * each item, and applyMenuImages sets the icons once ImageList1 is filled.
 */
#include "gui/app/mainwindowui.h"

#include <QMainWindow>
#include <algorithm>

#include "gui/lang/interfacetable.h"
#include "gui/library/pagefindbar.h"
#include "platform/bitmaps.h"

namespace cantrix {

namespace {

// Adds an item to a menu and notes its image number in `images` without setting an icon yet. A
// negative image leaves the item out of that list, so it stays without an icon. The menu owns the
// action while the list keeps a bare pointer, so an action deleted early must be taken out of the
// list too.
QAction* addItem(std::vector<std::pair<QAction*, int>>& images, QMenu* menu, const char* name,
                 const QString& caption, int image) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (image >= 0) {
        images.emplace_back(a, image);
    }
    return a;
}

// The menu and the action that stands for it in the bar are two objects; both get the name, so a
// lookup by object name finds either one.
QMenu* addMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* m = bar->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A sunken track for a thumb button. Its frame is one pixel wide, which is why the thumbs are
// placed one pixel inside it.
QFrame* bevel(QWidget* parent, const char* name) {
    auto* f = named(new QFrame(parent), name);
    f->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    f->setLineWidth(1);
    return f;
}

}  // namespace

// The order of creation matters here: the member pointers except FindBar1 have no value until
// assigned, and siblings created later lie above earlier ones. The central widget's minimum size
// is the smallest outer window size less the design frame, 8 pixels across and 46 down.
MainWindowUi::MainWindowUi(QMainWindow* window) {
    TileImage1 = named(new TiledPanel(window), "TileImage1");
    TileImage1->setMinimumSize(kMinOuterWidth - kFrameWidth, kMinOuterHeight - kFrameHeight);
    window->setCentralWidget(TileImage1);
    QWidget* client = TileImage1;

    Panel1 = named(new QFrame(client), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(kPanelBorder);
    // Filled with its own background, so that the tiles of the parent do not show through.
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(2, 0, 434, 347);

    ListBox1 = named(new SongListView(Panel1), "ListBox1");
    Splitter1 = named(new PanelSplitter(Panel1, kSplitterMinSize), "Splitter1");
    RichEdit1 = named(new PageView(Panel1), "RichEdit1");
    // Needs the list, the splitter and the page to exist, as it places all three. Inside the
    // one-pixel border the panel has 432 x 345 pixels from (1, 1): the list takes x 1 to 160, the
    // splitter 161 to 165, and the page the 267 pixels from 166.
    layOutPanel(160);

    RadioGroup1 =
        named(new RadioGroup(QStringLiteral("Sort songs by:"),
                             {QStringLiteral("Names"), QStringLiteral("Albums")}, 1, client),
              "RadioGroup1");
    // Item 0 is Names and item 1 Albums; applyTexts relies on the same order when it renames them.
    RadioGroup1->setItemIndex(0);
    RadioGroup1->setGeometry(4, 351, 93, 51);
    RadioGroup1->setAutoFillBackground(true);
    QPalette groupPalette = RadioGroup1->palette();
    groupPalette.setColor(QPalette::Window, QColor(243, 243, 243));
    RadioGroup1->setPalette(groupPalette);

    Bevel1 = bevel(client, "Bevel1");
    Bevel1->setGeometry(105, 354, 163, 13);
    // Created after its track, so that it lies on top. The track is 163 wide, 161 inside its
    // frame; the 37-pixel thumb leaves 124 pixels of travel.
    SpeedButton7 = named(new SpeedButton(client), "SpeedButton7");
    SpeedButton7->setGeometry(106, 355, 37, 11);
    // The numbers do not follow the places: from left to right stand 4, 6 and 5, which applyTexts
    // gives the play, pause and stop hints.
    SpeedButton4 = named(new SpeedButton(client), "SpeedButton4");
    SpeedButton4->setGeometry(272, 349, 54, 22);
    SpeedButton6 = named(new SpeedButton(client), "SpeedButton6");
    SpeedButton6->setGeometry(329, 349, 51, 22);
    SpeedButton5 = named(new SpeedButton(client), "SpeedButton5");
    SpeedButton5->setGeometry(384, 349, 51, 22);

    Label1 = named(new QLabel(QStringLiteral("00:00/00:00"), client), "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(287, 371, 72, 13);

    SpeedButton1 = named(new SpeedButton(client, QStringLiteral("&Search")), "SpeedButton1");
    SpeedButton1->setGeometry(99, 372, 84, 27);
    SpeedButton2 = named(new SpeedButton(client, QStringLiteral("Song &Info")), "SpeedButton2");
    SpeedButton2->setGeometry(186, 372, 99, 27);
    Bevel2 = bevel(client, "Bevel2");
    Bevel2->setGeometry(287, 385, 72, 13);
    // The same arrangement as the position track: 70 pixels inside the frame less a 20-pixel thumb
    // leave 50 of travel.
    SpeedButton8 = named(new SpeedButton(client), "SpeedButton8");
    SpeedButton8->setGeometry(288, 386, 20, 11);
    SpeedButton3 = named(new SpeedButton(client, QStringLiteral("&Exit")), "SpeedButton3");
    SpeedButton3->setGeometry(361, 372, 74, 27);

    // QMainWindow creates its menu bar on the first call and owns it.
    MainMenu1 = window->menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // The ampersands mark the Alt keys of the design texts. applyTexts replaces the whole caption,
    // so a language file brings its own marks.
    File1 = addMenu(MainMenu1, "File1", QStringLiteral("&Song"));
    Savesongas =
        addItem(itemImages, File1, "Savesongas", QStringLiteral("Save Song &As..."), kMiSave);
    SaveAppropriateMelodyFileAs1 =
        addItem(itemImages, File1, "SaveAppropriateMelodyFileAs1",
                QStringLiteral("Save Appropriate &Melody File As..."), kMiSaveMidi);
    Print1 = addItem(itemImages, File1, "Print1", QStringLiteral("&Print Song Text..."), kMiPrint);
    Songbook1 = addItem(itemImages, File1, "Songbook1", QStringLiteral("Song&book..."), kMiPrint);
    File1->addSeparator()->setObjectName(QStringLiteral("N5"));
    ChangeSongsFont1 = addItem(itemImages, File1, "ChangeSongsFont1",
                               QStringLiteral("Change Songs &Styles..."), kMiStyle);
    WordWrap1 = addItem(itemImages, File1, "WordWrap1", QStringLiteral("Word &Wrap"), kMiWordWrap);
    Search1 = addItem(itemImages, File1, "Search1", QStringLiteral("S&earch..."), kMiSearch);
    FindOnPage1 =
        addItem(itemImages, File1, "FindOnPage1", QStringLiteral("Find on Pa&ge..."), kMiSearch);
    File1->addSeparator()->setObjectName(QStringLiteral("N8"));
    ZoomIn1 = addItem(itemImages, File1, "ZoomIn1", QStringLiteral("Zoom &In"), kMiFont);
    ZoomOut1 = addItem(itemImages, File1, "ZoomOut1", QStringLiteral("Zoom &Out"), kMiFont);
    ActualSize1 =
        addItem(itemImages, File1, "ActualSize1", QStringLiteral("Act&ual Size"), kMiFont);
    FollowMelody1 = addItem(itemImages, File1, "FollowMelody1",
                            QStringLiteral("Follow the Me&lody"), kMiSaveMidi);
    NextSong1 = addItem(itemImages, File1, "NextSong1", QStringLiteral("&Next Song"), kMiSong);
    PreviousSong1 =
        addItem(itemImages, File1, "PreviousSong1", QStringLiteral("P&revious Song"), kMiSong);
    File1->addSeparator()->setObjectName(QStringLiteral("N2"));
    SongInfo1 = addItem(itemImages, File1, "SongInfo1", QStringLiteral("View Song Info"), kMiInfo);
    File1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Exit1 = addItem(itemImages, File1, "Exit1", QStringLiteral("E&xit"), kMiExit);

    Options1 = addMenu(MainMenu1, "Options1", QStringLiteral("&Bookmarks"));
    Define1 = addItem(itemImages, Options1, "Define1", QStringLiteral("Manage Bookmarks"),
                      kMiBookmarkIndex);

    Language1 = addMenu(MainMenu1, "Language1", QStringLiteral("&Language"));
    ChooseProgramLanguage1 = addItem(itemImages, Language1, "ChooseProgramLanguage1",
                                     QStringLiteral("&Choose Program Language"), kMiLang);

    Help1 = addMenu(MainMenu1, "Help1", QStringLiteral("&Help"));
    EnglishHelp1 =
        addItem(itemImages, Help1, "EnglishHelp1", QStringLiteral("&English Help"), kMiEnglishHelp);
    Help2 = addItem(itemImages, Help1, "Help2", QStringLiteral("&Russian Help"), kMiRussianHelp);
    Help1->addSeparator()->setObjectName(QStringLiteral("N4"));
    Mailtoauthors1 =
        addItem(itemImages, Help1, "Mailtoauthors1", QStringLiteral("&Mail To Authors"), kMiMail);
    EngForum1 = addItem(itemImages, Help1, "EngForum1", QStringLiteral("&EngForum"), kMiForum);
    forum1 = addItem(itemImages, Help1, "forum1", QStringLiteral("&Forum"), kMiForum);
    GotoofficialWebsite1 = addItem(itemImages, Help1, "GotoofficialWebsite1",
                                   QStringLiteral("Go To Official &Web Site"), kMiSite);
    Help1->addSeparator()->setObjectName(QStringLiteral("N3"));
    About1 = addItem(itemImages, Help1, "About1", QStringLiteral("&About"), kMiAbout);

    PopupMenu1 = new QMenu(window);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copy1 = addItem(itemImages, PopupMenu1, "Copy1",
                    QStringLiteral("&Copy Selected Text To Buffer"), kMiCopy);
    CopyAllSongTextToBuffer1 = addItem(itemImages, PopupMenu1, "CopyAllSongTextToBuffer1",
                                       QStringLiteral("C&opy All Song Text To Buffer"), kMiCopyAll);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N7"));
    SaveSongAs1 =
        addItem(itemImages, PopupMenu1, "SaveSongAs1", QStringLiteral("S&ave Song As..."), kMiSave);
    Save1 = addItem(itemImages, PopupMenu1, "Save1",
                    QStringLiteral("Save Appropriate &Melody File As..."), kMiSaveMidi);
    Printsongtext1 = addItem(itemImages, PopupMenu1, "Printsongtext1",
                             QStringLiteral("&Print Song Text..."), kMiPrint);
    AddSongTotheBookmarks1 =
        addItem(itemImages, PopupMenu1, "AddSongTotheBookmarks1",
                QStringLiteral("Add Song To The &Bookmarks..."), kMiBookmarkIndex);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N6"));
    Changesongstyle1 = addItem(itemImages, PopupMenu1, "Changesongstyle1",
                               QStringLiteral("Change Song &Style..."), kMiStyle);
    WordWrap2 =
        addItem(itemImages, PopupMenu1, "WordWrap2", QStringLiteral("Word &Wrap"), kMiWordWrap);
    Search2 = addItem(itemImages, PopupMenu1, "Search2", QStringLiteral("S&earch..."), kMiSearch);
    RichEdit1->setPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(window);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Change1 = addItem(itemImages, PopupMenu2, "Change1", QStringLiteral("Change"), kMiFont);
    Songbook2 =
        addItem(itemImages, PopupMenu2, "Songbook2", QStringLiteral("Song&book..."), kMiPrint);
    ListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the list's coordinates, while popup() wants screen
    // coordinates. The lambda holds `this`, so this object must stay at its address while the list
    // can ask for its menu.
    QObject::connect(ListBox1, &QWidget::customContextMenuRequested, ListBox1,
                     [this](const QPoint& at) { PopupMenu2->popup(ListBox1->mapToGlobal(at)); });

    FindOnPage1->setShortcut(QKeySequence::Find);
    // Where plus is typed as Shift and the equals key, Ctrl+= zooms in without Shift. Keypad keys
    // carry a modifier of their own and so have separate entries, here and in the two commands
    // below.
    ZoomIn1->setShortcuts(QList<QKeySequence>{
        QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal),
        QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    ZoomOut1->setShortcuts(QList<QKeySequence>{
        QKeySequence(Qt::CTRL | Qt::Key_Minus),
        QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    ActualSize1->setShortcuts(
        QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_0),
                            QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0)});
    NextSong1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    PreviousSong1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    FollowMelody1->setCheckable(true);
    WordWrap1->setCheckable(true);
    WordWrap2->setCheckable(true);
    // The menu bar and the pop-up menu have separate word wrap actions, and nothing here links
    // them: whoever changes one must set the other as well. Both start checked, while
    // FollowMelody1 starts unchecked.
    WordWrap1->setChecked(true);
    WordWrap2->setChecked(true);
    // Comes after the menus are made, because it uses their pointers.
    attachMenuLooks(window);
}

// Replaces texts and hints in place; object names, shortcuts, check marks and icons stay, so it
// can run again for another language. A new control or item with a text needs a line here, or it
// keeps its design text. Label1 is left out, as it shows a time and no words.
void MainWindowUi::applyTexts(const LanguageSlice& t) {
    RadioGroup1->setTitle(t.text(kSortCaptionText));
    RadioGroup1->setItemText(0, t.text(kSortNamesText));
    RadioGroup1->setItemText(1, t.text(kSortAlbumsText));
    SpeedButton1->setText(t.text(kSearchButtonText));
    SpeedButton2->setText(t.text(kSongInfoButtonText));
    SpeedButton3->setText(t.text(kExitButtonText));
    SpeedButton1->setToolTip(t.text(kSearchButtonHint));
    SpeedButton2->setToolTip(t.text(kSongInfoButtonHint));
    SpeedButton3->setToolTip(t.text(kExitButtonHint));
    SpeedButton4->setToolTip(t.text(kPlayHint));
    SpeedButton6->setToolTip(t.text(kPauseHint));
    SpeedButton5->setToolTip(t.text(kStopHint));
    // The thumb is a sibling of its track, not a child, so it would not pass on the track's hint;
    // both get the same one.
    Bevel1->setToolTip(t.text(kSeekHint));
    SpeedButton7->setToolTip(t.text(kSeekHint));
    Bevel2->setToolTip(t.text(kVolumeHint));
    SpeedButton8->setToolTip(t.text(kVolumeHint));
    // A command in both the menu and a pop-up menu has one text for both.
    File1->setTitle(t.text(kSongMenuText));
    Savesongas->setText(t.text(kSaveSongText));
    SaveSongAs1->setText(t.text(kSaveSongText));
    SaveAppropriateMelodyFileAs1->setText(t.text(kSaveMelodyText));
    Save1->setText(t.text(kSaveMelodyText));
    Print1->setText(t.text(kPrintText));
    Songbook1->setText(t.text(kSongbookItemText));
    Songbook2->setText(t.text(kSongbookItemText));
    Printsongtext1->setText(t.text(kPrintText));
    ChangeSongsFont1->setText(t.text(kChangeStyleText));
    Changesongstyle1->setText(t.text(kChangeStyleText));
    WordWrap1->setText(t.text(kWordWrapText));
    WordWrap2->setText(t.text(kWordWrapText));
    Search1->setText(t.text(kSearchItemText));
    Search2->setText(t.text(kSearchItemText));
    FindOnPage1->setText(t.text(kFindOnPageText));
    ZoomIn1->setText(t.text(kZoomInText));
    ZoomOut1->setText(t.text(kZoomOutText));
    ActualSize1->setText(t.text(kActualSizeText));
    FollowMelody1->setText(t.text(kFollowMelodyText));
    NextSong1->setText(t.text(kNextSongText));
    PreviousSong1->setText(t.text(kPreviousSongText));
    SongInfo1->setText(t.text(kSongInfoItemText));
    Exit1->setText(t.text(kExitItemText));
    Options1->setTitle(t.text(kBookmarksMenuText));
    Define1->setText(t.text(kManageBookmarksText));
    Language1->setTitle(t.text(kLanguageMenuText));
    ChooseProgramLanguage1->setText(t.text(kChooseLanguageText));
    Help1->setTitle(t.text(kHelpMenuText));
    EnglishHelp1->setText(t.text(kEnglishHelpText));
    Help2->setText(t.text(kRussianHelpText));
    Mailtoauthors1->setText(t.text(kMailText));
    EngForum1->setText(t.text(kEngForumText));
    forum1->setText(t.text(kForumText));
    GotoofficialWebsite1->setText(t.text(kWebSiteText));
    About1->setText(t.text(kAboutItemText));
    Copy1->setText(t.text(kCopyText));
    CopyAllSongTextToBuffer1->setText(t.text(kCopyAllText));
    AddSongTotheBookmarks1->setText(t.text(kAddBookmarkText));
    Change1->setText(t.text(kChangeListFontText));
}

// Places the parts from left to right, giving the page what the list and the splitter leave. It
// does not fit the list to the panel: callers that want that ask boundedListWidth first.
void MainWindowUi::layOutPanel(int listWidth) {
    listWidth = std::clamp(listWidth, 0, kMaxListWidth);
    const QRect inner = Panel1->contentsRect();
    ListBox1->setGeometry(inner.left(), inner.top(), listWidth, inner.height());
    Splitter1->setGeometry(inner.left() + listWidth, inner.top(), kSplitterWidth, inner.height());
    const int pageLeft = inner.left() + listWidth + kSplitterWidth;
    // QRect::right() is the last pixel inside, hence the + 1. A list too wide for the panel leaves
    // the page no width rather than a negative one: in the design panel a list of 500 gives 433 -
    // 506 = -73, taken as 0.
    const int pageWidth = std::max(0, inner.right() + 1 - pageLeft);
    // isHidden() tells whether the bar itself is hidden; isVisible() would also be false while the
    // window is not yet on screen. The height is bounded by the panel's, so the page's height
    // cannot fall below 0.
    const int barHeight = FindBar1 != nullptr && !FindBar1->isHidden()
                              ? std::min(FindBar1->sizeHint().height(), inner.height())
                              : 0;
    RichEdit1->setGeometry(pageLeft, inner.top(), pageWidth, inner.height() - barHeight);
    if (barHeight > 0) {
        // The bar starts right where the page ends: with 345 pixels inside and a bar of 30, the
        // page covers y 1 to 315 and the bar starts at 346 - 30 = 316.
        FindBar1->setGeometry(pageLeft, inner.bottom() + 1 - barHeight, pageWidth, barHeight);
    }
}

// Works in 64 bits, since a width derived from a saved splitter position may lie far outside any
// window. Without `fitPanel` the panel's present size does not count, so the result may be wider
// than the panel.
int MainWindowUi::boundedListWidth(std::int64_t listWidth, bool fitPanel) const {
    // Bounded before any sum, so that what follows stays small: 3000000000 becomes 1048576, and a
    // negative width becomes 2.
    std::int64_t width = std::clamp<std::int64_t>(listWidth, kSplitterMinSize, kMaxListWidth);
    const std::int64_t listLeft = Panel1->contentsRect().left();
    // In the design panel, 434 wide, a list of 426 passes, as 1 + 426 + 5 = 432; anything wider
    // becomes 434 - 5 - 2 = 427. The splitter then ends at the panel's inner edge and the page has
    // no width.
    if (fitPanel && listLeft + width + kSplitterWidth > Panel1->width() - 2) {
        width = Panel1->width() - kSplitterWidth - 2;
    }
    // A very narrow panel can make the width negative: 4 - 5 - 2 = -3 becomes 0. The panel thus
    // wins over the splitter's minimum size.
    return static_cast<int>(std::clamp<std::int64_t>(width, 0, kMaxListWidth));
}

// Has no effect until ImageList1 is filled, and can run again after the list changes. The icons
// must stand in the order of MenuImage, since its values are the indexes.
void MainWindowUi::applyMenuImages() {
    for (auto& [action, image] : itemImages) {
        // A list shorter than the enum is allowed: with 20 icons, the items using kMiFont, index
        // 20, keep the icon they have.
        if (image >= 0 && static_cast<std::size_t>(image) < ImageList1.size()) {
            action->setIcon(ImageList1[static_cast<std::size_t>(image)]);
        }
    }
}

// Makes three looks: one shared by the menu bar and its drop-down menus, and one for each pop-up
// menu.
void MainWindowUi::attachMenuLooks(QMainWindow* window) {
    const QString caption = QStringLiteral("The Cantrix");
    const QPixmap tall = QPixmap::fromImage(LoadBitmapResource(QStringLiteral("MENUBAR")));
    const QPixmap small = QPixmap::fromImage(LoadBitmapResource(QStringLiteral("MENUBARSMALL")));
    MainMenu1Look = new BarMenuStyle(tall, caption, window);
    // The casts give the list a single element type, which the loop needs for a menu bar and menus
    // together. A further drop-down menu must be added here to get the look.
    for (QWidget* menu : {static_cast<QWidget*>(MainMenu1), static_cast<QWidget*>(File1),
                          static_cast<QWidget*>(Options1), static_cast<QWidget*>(Language1),
                          static_cast<QWidget*>(Help1)}) {
        MainMenu1Look->attach(menu);
    }
    PopupMenu1Look = new BarMenuStyle(tall, caption, window);
    PopupMenu1Look->attach(PopupMenu1);
    // One item high: no room for a caption.
    PopupMenu2Look = new BarMenuStyle(small, QString(), window);
    PopupMenu2Look->attach(PopupMenu2);
}

}  // namespace cantrix
