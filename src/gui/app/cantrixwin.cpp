/*
 * Builds the program's main window and ties its widgets to one settings store, one song browser
 * and the helpers for melody, bookmarks, export and player following. The constructor creates and
 * connects these parts, load() then reads settings and language, and the first show applies the
 * texts, so the calls belong in that order. Commands write to the store, whose change signal comes
 * back through settingsChanged to update the window; until load() has finished, that method
 * handles just the word wrap marks and the bookmark captions. The other windows are built on first
 * need and act modally while this one is disabled. Layout works partly from the difference to the
 * last laid-out size, so that size has to be kept in step.
 */
#include "gui/app/cantrixwin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdint>

#include "core/io/laterwriter.h"
#include "core/lang/langfile.h"
#include "core/settings/extrasettings.h"
#include "gui/app/firstpaint.h"
#include "gui/app/splash.h"
#include "gui/companions/bookmarks.h"
#include "gui/companions/bookmarkswin.h"
#include "gui/companions/playerfollower.h"
#include "gui/companions/songinfowin.h"
#include "gui/companions/winamphookwin.h"
#include "gui/export/songbookdialog.h"
#include "gui/export/songexport.h"
#include "gui/lang/langdialogs.h"
#include "gui/library/browserviews.h"
#include "gui/library/findwin.h"
#include "gui/library/listfontdialog.h"
#include "gui/library/pagefindbar.h"
#include "gui/library/songbrowser.h"
#include "gui/library/songlistview.h"
#include "gui/melody/melodyfollower.h"
#include "gui/melody/melodystrip.h"
#include "gui/shell/helpwin.h"
#include "gui/shell/infowin.h"
#include "gui/widgets/densepictures.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/modalwindow.h"
#include "platform/bitmaps.h"
#include "platform/jpeg.h"
#include "platform/mprisplayers.h"
#include "platform/windowlist.h"

namespace cantrix {

namespace {

// The largest outer width or height a window is given: what X11 can map.
constexpr int kMaxOuterSize = 32767;

// One row of the table below. A row's position becomes its icon's index in ImageList1, so a row
// inserted in the middle shifts the icons after it. A table with fewer rows than kMenuImageCount
// still compiles and leaves null names at its end.
struct MenuImageResource {
    const char* name;
    QColor mask;
};

// The menu image list, by index, with the colour that is transparent in each.
const MenuImageResource kMenuImages[kMenuImageCount] = {
    {"MISONG", QColor(255, 0, 0)},
    {"MISAVE", QColor(255, 0, 0)},
    {"MISAVEMIDI", QColor(0, 0, 255)},
    {"MIPRINT", QColor(255, 255, 0)},
    {"MISTYLE", QColor(0, 128, 0)},
    {"MIWWRAP", QColor(255, 0, 0)},
    {"MISEARCH", QColor(255, 255, 255)},
    {"MIINFO", QColor(255, 255, 0)},
    {"MIEXIT", QColor(255, 255, 255)},
    {"MICOPY", QColor(255, 255, 0)},
    {"MICOPYALL", QColor(128, 128, 128)},
    {"MIBOOKMARK", QColor(0, 128, 0)},
    {"MIBOOKMARKINDEX", QColor(255, 255, 255)},
    {"MILANG", QColor(255, 255, 255)},
    {"MIEHELP", QColor(255, 255, 255)},
    {"MIRHELP", QColor(255, 255, 255)},
    {"MIMAIL", QColor(255, 0, 0)},
    {"MIFORUM", QColor(255, 255, 255)},
    {"MISITE", QColor(255, 255, 255)},
    {"MIABOUT", QColor(255, 255, 255)},
    {"MIFONT", QColor(255, 255, 255)},
};

}  // namespace

// Works out each axis on its own with the same rule, relative to the area's own origin, so an area
// that does not start at 0 is handled too.
QPoint CentredTopLeft(const QRect& area, const QSize& outer) {
    // In 64 bits: the sizes may be anything a settings file holds.
    const auto centred = [](int start, int extent, int size) {
        // With start 0, extent 1920 and size 800 this gives 560; with size 2000 it gives -40,
        // which the next step raises to 0.
        const std::int64_t at = start + (static_cast<std::int64_t>(extent) - size) / 2;
        // A window larger than the area keeps its top left corner, and so its
        // title bar, on the screen.
        return static_cast<int>(std::max<std::int64_t>(at, start));
    };
    return {centred(area.x(), area.width(), outer.width()),
            centred(area.y(), area.height(), outer.height())};
}

// The parameter programDir has been moved from by the time the fallback is needed, so an empty
// settingsDir takes the member ProgramDir_ instead. That relies on ProgramDir_ being declared
// before SettingsDir_ in the class.
TCantrixWin::TCantrixWin(std::string programDir, std::string settingsDir)
    : ProgramDir_(std::move(programDir)),
      SettingsDir_(settingsDir.empty() ? ProgramDir_ : std::move(settingsDir)),
      ui_(this) {
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setWindowIcon(ProgramIcon());
    setOuterSize(MainWindowUi::kClientWidth + MainWindowUi::kFrameWidth,
                 MainWindowUi::kClientHeight + MainWindowUi::kFrameHeight);
    Timer1.setInterval(1000);
    Timer2.setInterval(1000);
    ui_.TileImage1->installEventFilter(this);
    loadPictures();
    // From here on FormResize has a base to measure differences from; while LastLayoutWidth is 0
    // it returns without moving anything.
    LastLayoutWidth = outerWidth();
    LastLayoutHeight = outerHeight();

    // The model, and the views that follow it.
    browser_ = std::make_unique<SongBrowser>(ProgramDir_, store_);
    ConnectSongList(*browser_, *ui_.ListBox1);
    ConnectPageView(*browser_, *ui_.RichEdit1);
    ConnectViewSettings(store_, *ui_.ListBox1, *ui_.RichEdit1);
    // Without the blocker, setting the radio button here would report a click, and
    // RadioGroup1Click would send the order back to the browser that has just announced it.
    connect(browser_.get(), &SongBrowser::orderChanged, this, [this](bool byNames) {
        const QSignalBlocker quiet(ui_.RadioGroup1);
        ui_.RadioGroup1->setItemIndex(byNames ? 0 : 1);
    });
    // An empty message means that the system error number carries the reason; otherwise the
    // message is shown as it is.
    connect(browser_.get(), &SongBrowser::readFailed, this,
            [this](const QString& message, int systemError) {
                if (message.isEmpty()) {
                    ShowReadError(this, systemError);
                } else {
                    ShowErrorMessage(this, message);
                }
            });
    connect(&store_, &SettingsStore::changed, this,
            [this](SettingsParts what) { settingsChanged(what); });

    // This window's parts.
    songExport_ = std::make_unique<SongExport>(*browser_, store_, MessageTexts, this);
    songbook_ = new SongbookDialog(*browser_, store_, MessageTexts, this);
    mpris_ = std::make_unique<MprisPlayers>();
    follower_ = std::make_unique<PlayerFollower>(this, *browser_, CreateWindowList(), mpris_.get());
    connect(&Timer2, &QTimer::timeout, this, [this] {
        // Its offers go to the follower window.
        secondaryWindows();
        follower_->Timer2Timer();
    });
    // loadPictures has to have run by now, because the bookmark icon is taken from ImageList1 by
    // its index.
    bookmarks_ = std::make_unique<Bookmarks>(ui_.Options1, ui_.ImageList1.at(kMiBookmark),
                                             *browser_, store_);
    // A bookmark added or removed is kept at once: a crash does not lose it.
    connect(bookmarks_.get(), &Bookmarks::listChanged, this, [this] {
        // Changes made while load() is still at work are not written back, and neither are changes
        // once the program is ending.
        if (loaded_ && !terminateRequested_) {
            saveSettingsLater();
        }
    });
    melody_ = std::make_unique<MelodyStrip>(
        MelodyStrip::Controls{ui_.SpeedButton4, ui_.SpeedButton6, ui_.SpeedButton5, ui_.Bevel1,
                              ui_.SpeedButton7, ui_.Label1, ui_.Bevel2, ui_.SpeedButton8, &Timer1},
        *browser_, store_, MessageTexts, this);
    findBar_ = new PageFindBar(*browser_, store_, *ui_.RichEdit1, ui_.Panel1);
    ui_.FindBar1 = findBar_;
    melodyFollower_ = std::make_unique<MelodyFollower>(melody_->player(), *ui_.RichEdit1);
    // The parent window is looked up each time a dialog needs one, not fixed here: the splash
    // while it is visible, afterwards whatever languageDialogParent gives. The second function
    // puts the path it is given into the store.
    recovery_ = std::make_unique<QtLanguageRecovery>(
        [this]() -> QWidget* {
            if (splash_ && splash_->isVisible()) {
                return splash_.get();
            }
            return languageDialogParent();
        },
        [this](const std::string& path) { store_.setLangFile(path); });
    // Called by hand to give the check marks their first state, as the store has not reported a
    // change yet. With loaded_ still false it stops after that.
    settingsChanged(SettingsPart::WordWrap);
    wireHandlers();
    wireComfortCommands();
    wireKeys();
    wireHelpCommands();
    wireStyleCommands();
    // The window opens centred at its design size until the settings give
    // it another.
    centreOnScreen();
}

// Takes over the splash, which must not be null, and finishes what the constructor began. The
// settings are read before the language because they name the language file, and `recovery_` from
// the constructor is lent to the loader.
void TCantrixWin::load(std::unique_ptr<TSplash> splash) {
    splash_ = std::move(splash);
    browser_->LoadTitleIndex(kTextsFileName, true);
    LoadSettings();

    MessageTexts.clear();
    Lang = std::make_unique<TLang>(ProgramDir_, store_.langFile(), *recovery_);
    Lang->Load();
    // Arms FormShow, which applies the texts on the next show and then clears the flag. The window
    // should therefore not be shown before load() has run.
    FirstShow = true;

    // Without a volume control the two volume widgets stay visible but do not react.
    if (!InitVolumeControl()) {
        ui_.Bevel2->setEnabled(false);
        ui_.SpeedButton8->setEnabled(false);
    }
    MenuBarRight = 0;
    UpdateMenuLook();
    // settingsChanged holds font and alignment changes back while loaded_ is false, so the page is
    // drawn once here with the settings just read.
    browser_->ListBox1Click();

    // A program that could not write its settings is ending: no wait then.
    if (!terminateRequested_) {
        splash_->stay(store_.splashSeconds());
    }
    // Closed now; its window goes once the main window has painted, which
    // then comes sooner.
    splash_->hide();
    // The window may be gone when the callback runs; the QPointer is then null and the splash has
    // already been destroyed with its owner.
    AfterFirstPaint(*this, [self = QPointer<TCantrixWin>(this)] {
        if (self) {
            self->splash_.reset();
        }
    });
    // The timer is started here because settingsChanged ignored the follow setting during loading.
    // Once loaded_ is set below, that method starts and stops it.
    if (store_.followPlayer()) {
        Timer2.start();
    }
    loaded_ = true;
    // The window opens centred at the size the settings gave it.
    centreOnScreen();
}

void TCantrixWin::setFirstPageDrawnAside(bool on) {
    ui_.RichEdit1->setDrawsHiddenPagesAside(on);
}

// `what` is a set of flags, so one call may carry several changes and each part is tested
// separately. A part that has to work during construction or loading belongs above the loaded_
// test, the others below it.
void TCantrixWin::settingsChanged(SettingsParts what) {
    if (what & SettingsPart::WordWrap) {
        ui_.WordWrap1->setChecked(store_.wordWrap());
        ui_.WordWrap2->setChecked(store_.wordWrap());
    }
    if (what & SettingsPart::SongListFont) {
        bookmarks_->refreshCaptions();
    }
    if (!loaded_) {
        return;  // load() applies them in its own steps
    }
    if (what & SettingsPart::FollowPlayer) {
        if (store_.followPlayer()) {
            Timer2.start();
        } else {
            Timer2.stop();
        }
    }
    if (what & SettingsPart::AdvancedMenus) {
        UpdateMenuLook();
    }
    if (what & SettingsPart::PageZoom) {
        // The zoom is written out as soon as it changes instead of waiting for FormDestroy.
        SaveExtraSettings();
    }
    // Fonts and alignment show once the page is drawn again.
    if (what & (SettingsParts(SettingsPart::PageFonts) | SettingsPart::TextAlign)) {
        browser_->ListBox1Click();
    }
}

// Uses the primary screen's available area, which leaves out space reserved by panels, and this
// class's own outer size, which is valid while the window is still hidden. With no screen the
// window stays where it is.
void TCantrixWin::centreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    move(CentredTopLeft(screen->availableGeometry(), QSize(outerWidth(), outerHeight())));
}

// Runs while the members are still alive, as saving needs the store and the other parts.
TCantrixWin::~TCantrixWin() {
    FormDestroy();
}

// Only keeps the function; the first call of secondaryWindows runs it. A later maker replaces one
// that has not run yet.
void TCantrixWin::setSecondaryWindowsMaker(std::function<void()> make) {
    makeSecondaryWindows_ = std::move(make);
}

// Runs a stored maker at most once. It is moved out and cleared before the call, so a maker that
// comes back into this method finds nothing to run and gets windows_ as it stands. The clearing is
// explicit because a moved-from std::function has no guaranteed state. The pointers in the result
// may be null, so callers test them.
const SecondaryWindows& TCantrixWin::secondaryWindows() {
    if (makeSecondaryWindows_) {
        const std::function<void()> make = std::move(makeSecondaryWindows_);
        makeSecondaryWindows_ = nullptr;
        make();
    }
    return windows_;
}

void TCantrixWin::setSecondaryWindows(const SecondaryWindows& windows) {
    // Drops the connections made by an earlier call. If the same style window were passed again,
    // each accepted style would otherwise reach the store twice.
    if (windows_.StyleChangeWin != nullptr) {
        disconnect(windows_.StyleChangeWin, nullptr, this, nullptr);
    }
    windows_ = windows;
    follower_->setHookWindow(windows_.WinampHookWin);
    if (TStyleChangeWin* style = windows_.StyleChangeWin; style != nullptr) {
        // What the style dialog accepts goes into the store, which shows it.
        connect(style, &TStyleChangeWin::accepted, this,
                [this](const StyleChoices& choices) { store_.acceptStyle(choices); });
        connect(style, &TStyleChangeWin::languageFileChosen, this,
                [this](const std::string& path) { openLanguageFile(path); });
    }
    if (TInfoWin* about = windows_.InfoWin; about != nullptr) {
        // The About window's web and help buttons run the help menu's commands.
        connect(about, &TInfoWin::webSiteRequested, this, [this] { GotoofficialWebsite1Click(); });
        connect(about, &TInfoWin::englishHelpRequested, this,
                [this, about] { openHelpFile(HelpBook::English, about); });
        connect(about, &TInfoWin::russianHelpRequested, this,
                [this, about] { openHelpFile(HelpBook::Russian, about); });
    }
    // Windows built late have missed ApplyLanguage, so they get the texts already in use here.
    // Before a language has been applied there is nothing to hand on.
    if (appliedTexts_) {
        applySecondaryTexts(*appliedTexts_);
    }
}

// Derived from the client area plus a fixed frame size, not asked from the window system, so it
// also holds before the window has been shown. outerHeight works the same way.
int TCantrixWin::outerWidth() const {
    return ui_.TileImage1->width() + MainWindowUi::kFrameWidth;
}

int TCantrixWin::outerHeight() const {
    return ui_.TileImage1->height() + MainWindowUi::kFrameHeight;
}

void TCantrixWin::setOuterSize(int width, int height) {
    // Any size that can reach here gives a window the system can make.
    width = std::clamp(width, MainWindowUi::kFrameWidth, kMaxOuterSize);
    // A size below the frame's becomes the frame's, which leaves a client area of 0 and never a
    // negative one.
    height = std::clamp(height, MainWindowUi::kFrameHeight, kMaxOuterSize);
    // A menu bar that is not visible may not have been laid out, so its preferred height stands in
    // for the real one.
    const int bar =
        ui_.MainMenu1->isVisible() ? ui_.MainMenu1->height() : ui_.MainMenu1->sizeHint().height();
    // A QMainWindow's size includes its menu bar but not the system's frame. Adding the bar's
    // height here keeps the client area at the requested height less kFrameHeight.
    resize(width - MainWindowUi::kFrameWidth, height - MainWindowUi::kFrameHeight + bar);
    // The client area takes its size and is laid out at once, also while the
    // window is still hidden (a hidden widget gets its resize event later).
    ui_.TileImage1->resize(width - MainWindowUi::kFrameWidth, height - MainWindowUi::kFrameHeight);
    // The resize above may already have reached FormResize through the event filter. The second
    // run then finds differences of 0 and shifts nothing further.
    FormResize();
}

void TCantrixWin::loadPictures() {
    ui_.SpeedButton4->setGlyph(GlyphPixmap(LoadBitmapResource(QStringLiteral("IPLAY")), true));
    ui_.SpeedButton6->setGlyph(GlyphPixmap(LoadBitmapResource(QStringLiteral("IPAUSE")), true));
    ui_.SpeedButton5->setGlyph(GlyphPixmap(LoadBitmapResource(QStringLiteral("ISTOP")), true));
    ui_.SpeedButton7->setGlyph(GlyphPixmap(LoadBitmapResource(QStringLiteral("ISEEK")), false));
    ui_.SpeedButton8->setGlyph(GlyphPixmap(LoadBitmapResource(QStringLiteral("IVOLUME")), false));
    // Cleared first so that a repeated call does not append a second set, which would leave the
    // old icons at the indexes in use.
    ui_.ImageList1.clear();
    for (const MenuImageResource& image : kMenuImages) {
        ui_.ImageList1.emplace_back(
            DenseIcon(MaskedPixmap(LoadBitmapResource(QLatin1String(image.name)), image.mask)));
    }
    ui_.applyMenuImages();
    QImage tile;
    // If the picture cannot be loaded, the tile set before, if any, stays.
    if (LoadJpegResource(QStringLiteral("BACKGROUND"), tile)) {
        ui_.TileImage1->setTile(tile);
    }
}

void TCantrixWin::FormDestroy() {
    // A settings file that could not be written already said so.
    if (!terminateRequested_) {
        SaveSettings();
        SaveExtraSettings();
    }
    Lang.reset();
    MessageTexts.clear();
}

// Connects the widgets to the click methods and helpers. The lambdas reach helpers such as melody_
// and songExport_ through `this` when the signal fires, so they must exist by the first click, not
// when the connection is made.
void TCantrixWin::wireHandlers() {
    connect(ui_.SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(ui_.Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    // Changing the order runs its handler also when code changes it (the
    // settings loader does).
    connect(ui_.RadioGroup1, &RadioGroup::clicked, this, [this] { RadioGroup1Click(); });
    connect(ui_.Change1, &QAction::triggered, this, [this] { Change1Click(); });
    connect(ui_.WordWrap1, &QAction::triggered, this, [this] { WordWrap1Click(); });
    connect(ui_.WordWrap2, &QAction::triggered, this, [this] { WordWrap2Click(); });
    connect(ui_.SaveAppropriateMelodyFileAs1, &QAction::triggered, this,
            [this] { melody_->SaveAppropriateMelodyFileAs1Click(); });
    connect(ui_.Save1, &QAction::triggered, this, [this] { melody_->Save1Click(); });
    connect(ui_.SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(ui_.SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(ui_.SongInfo1, &QAction::triggered, this, [this] { SongInfo1Click(); });
    connect(ui_.Search1, &QAction::triggered, this, [this] { Search1Click(); });
    connect(ui_.Search2, &QAction::triggered, this, [this] { Search2Click(); });
    connect(ui_.ListBox1, &SongListView::spacePressed, this, [this] { ListBox1KeyPress(); });
    connect(ui_.RichEdit1, &PageView::spacePressed, this, [this] { RichEdit1KeyPress(); });
    connect(ui_.Define1, &QAction::triggered, this, [this] { Define1Click(); });
    connect(ui_.AddSongTotheBookmarks1, &QAction::triggered, this,
            [this] { AddSongTotheBookmarks1Click(); });
    // Saving, printing and copying the page.
    connect(ui_.Savesongas, &QAction::triggered, this, [this] { songExport_->SavesongasClick(); });
    connect(ui_.SaveSongAs1, &QAction::triggered, this,
            [this] { songExport_->SaveSongAs1Click(); });
    connect(ui_.Print1, &QAction::triggered, this, [this] { songExport_->Print1Click(); });
    // The songbook: from the Song menu, and from the list's pop-up menu on an
    // album header, which offers that album first.
    connect(ui_.Songbook1, &QAction::triggered, this, [this] { songbook_->openFor(false); });
    connect(ui_.Songbook2, &QAction::triggered, this, [this] { songbook_->openFor(true); });
    connect(ui_.PopupMenu2, &QMenu::aboutToShow, this, [this] {
        // Decided afresh at each opening, as the order and the selected row can change in between.
        // In name order the row's text is not looked at.
        ui_.Songbook2->setVisible(!browser_->byNames() &&
                                  IsAlbumHeader(browser_->entryText(browser_->selectedRow())));
    });
    connect(ui_.Printsongtext1, &QAction::triggered, this,
            [this] { songExport_->Printsongtext1Click(); });
    connect(ui_.Copy1, &QAction::triggered, this, [this] { songExport_->Copy1Click(); });
    connect(ui_.CopyAllSongTextToBuffer1, &QAction::triggered, this,
            [this] { songExport_->CopyAllSongTextToBuffer1Click(); });
    connect(ui_.RichEdit1, &PageView::popupAboutToShow, this,
            [this] { songExport_->PopupMenu1Popup(ui_.Copy1); });
    connect(ui_.Splitter1, &PanelSplitter::released, this, [this](int left) {
        const int listLeft = ui_.Panel1->contentsRect().left();
        // The splitter reports a position within the panel, while layOutPanel wants the list's
        // width. With the contents starting at 2, a release at 202 gives 200; a result below
        // kSplitterMinSize is raised to it.
        ui_.layOutPanel(std::max(MainWindowUi::kSplitterMinSize, left - listLeft));
        Splitter1Moved();
    });
    connect(ui_.About1, &QAction::triggered, this, [this] { About1Click(); });
}

// A slice need not contain the zoom text; without it the note keeps its previous wording.
void TCantrixWin::applyTexts(const LanguageSlice& texts) {
    ui_.applyTexts(texts);
    findBar_->applyTexts(texts);
    songbook_->applyTexts(texts);
    if (texts.contains(kZoomLevelText)) {
        zoomNoteText_ = texts.text(kZoomLevelText);
    }
}

void TCantrixWin::RadioGroup1Click() {
    // Index 0 stands for name order, the same mapping the orderChanged handler in the constructor
    // uses in the other direction. The two have to agree.
    browser_->RadioGroup1Click(ui_.RadioGroup1->itemIndex() == 0);
}

// The check marks always show the page's wrap state. (A menu item toggles its
// own check mark before it reports the click, so the store is asked instead.)
void TCantrixWin::WordWrap1Click() {
    // The new value comes back through settingsChanged, which sets the marks of both menu items
    // and so overrides the toggle the clicked item made itself.
    store_.setWordWrap(!store_.wordWrap());
}

void TCantrixWin::Change1Click() {
    // When the dialog returns no font, the store is left untouched and no change is reported.
    if (const auto chosen = ChooseListFont(this, store_.songListFont(), ui_.ListBox1->font())) {
        store_.setSongListFont(*chosen);
    }
}

// Loads another file into the existing Lang object, so load() must have created it. On failure the
// chosen path is what gets stored, since no loaded file can take its place.
void TCantrixWin::openLanguageFile(const std::string& path) {
    Lang->Open(path);
    if (Lang->Failed()) {
        // No language left: the program ends once the texts are applied.
        close();
    }
    // The file loaded, which the recovery may have put in the place of the
    // chosen one.
    store_.setLangFile(StoredLanguageFile(Lang->Failed() ? path : Lang->FileName(), ProgramDir_));
    ApplyLanguage();
}

void TCantrixWin::openSearch() {
    // A disabled window means that another one is acting modally, so no second one is opened on
    // top. The secondary windows are built here if this is their first use.
    if (TCantrixFindWin* find = secondaryWindows().FindWin; find != nullptr && isEnabled()) {
        find->openModal();
    }
}

void TCantrixWin::openSongInfo() {
    if (TCantrixSongInfo* info = secondaryWindows().SongInfo; info != nullptr && isEnabled()) {
        info->openModal();
    }
}

void TCantrixWin::keyPressEvent(QKeyEvent* event) {
    // A key arrives here when the focused widget has not taken it. Comparing the text instead of
    // the key code covers whatever key produces a space; accepting the event ends its journey
    // here.
    if (event->text() == QLatin1String(" ")) {
        openSearch();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TCantrixWin::Define1Click() {
    if (TBookmarksWin* manager = secondaryWindows().BookmarksWin; manager != nullptr) {
        manager->openModal();
    }
}

void TCantrixWin::AddSongTotheBookmarks1Click() {
    // Opens the same manager as Define1; nothing is added to the list at this point.
    Define1Click();
}

void TCantrixWin::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // needs no set-up. Shows caused by the program go on to FormShow.
    if (!event->spontaneous()) {
        FormShow();
    }
}

void TCantrixWin::FormShow() {
    if (!FirstShow) {
        return;
    }
    if (Lang->Failed()) {
        // Queued because the window is in the middle of being shown: the close happens once the
        // event loop runs again, after the texts below have been applied.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    ApplyLanguage();
    FirstShow = false;
}

// Gives the first visible window in the order listed, or null. It reads windows_ directly, so
// asking does not cause the windows to be built. The casts give the list one element type and keep
// null pointers null.
ModalWindow* TCantrixWin::openCompanion() const {
    for (ModalWindow* w :
         {static_cast<ModalWindow*>(windows_.FindWin), static_cast<ModalWindow*>(windows_.SongInfo),
          static_cast<ModalWindow*>(windows_.BookmarksWin),
          static_cast<ModalWindow*>(windows_.InfoWin),
          static_cast<ModalWindow*>(windows_.StyleChangeWin),
          static_cast<ModalWindow*>(windows_.WinampHookWin)}) {
        if (w != nullptr && w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

void TCantrixWin::bringCompanionForward() {
    // Both conditions are tested again here because event() queues this call, and the other window
    // may have closed in the meantime.
    if (ModalWindow* w = openCompanion(); w != nullptr && !isEnabled()) {
        w->raise();
        w->activateWindow();
    }
}

bool TCantrixWin::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !isEnabled()) {
        // A click on this window while another window of the program acts
        // modally: that window comes forward and keeps the keyboard, as the
        // disabled window does not react. (After the window manager has
        // finished raising this one.)
        QMetaObject::invokeMethod(this, &TCantrixWin::bringCompanionForward, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void TCantrixWin::closeEvent(QCloseEvent* event) {
    // Just closes from the window system are held back. A close() made by the program, as
    // openLanguageFile does after a failure, goes through even while this window is disabled.
    if (event->spontaneous() && !isEnabled()) {
        // The close box of a disabled window: the user closes the window that
        // acts modally first.
        event->ignore();
        bringCompanionForward();
        return;
    }
    event->accept();
    emit closed();
}

bool TCantrixWin::eventFilter(QObject* watched, QEvent* event) {
    // The layout follows the client area, whatever height the menu bar takes.
    if (watched == ui_.TileImage1 && event->type() == QEvent::Resize) {
        // The event is still passed on below, so the widget gets its own resize handling as well.
        FormResize();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Mixes positions computed from the outer size with shifts by the change since the last layout.
// Growing from 800 x 600 to 900 x 650 gives dw = 100 and dh = 50: SpeedButton4 goes to x = 900 -
// 175 = 725 and y = 650 - 102 = 548, the seek bar gets 900 - 284 = 616, and SpeedButton3 moves 100
// right and 50 down.
void TCantrixWin::FormResize() {
    MainWindowUi& u = ui_;
    const int w = outerWidth();
    const int h = outerHeight();
    const int dw = w - LastLayoutWidth;
    const int dh = h - LastLayoutHeight;
    if (LastLayoutWidth == 0) {
        return;  // not created yet
    }
    u.SpeedButton4->move(w - 175, h - 102);
    u.SpeedButton5->move(w - 63, h - 102);
    u.SpeedButton6->move(w - 118, h - 102);
    u.Bevel1->move(u.Bevel1->x(), h - 97);
    u.SpeedButton7->move(u.SpeedButton7->x(), h - 96);
    ResizeSeekBar(w - 284);
    for (QWidget* c : {static_cast<QWidget*>(u.RadioGroup1), static_cast<QWidget*>(u.SpeedButton1),
                       static_cast<QWidget*>(u.SpeedButton2), static_cast<QWidget*>(u.SpeedButton3),
                       static_cast<QWidget*>(u.Label1), static_cast<QWidget*>(u.Bevel2),
                       static_cast<QWidget*>(u.SpeedButton8)}) {
        // These controls keep their distance from the bottom edge. Since this is a shift, a layout
        // left out or counted twice would displace them for good.
        c->move(c->x(), c->y() + dh);
    }
    u.SpeedButton3->move(u.SpeedButton3->x() + dw, u.SpeedButton3->y());
    u.Bevel2->resize(u.Bevel2->width() + dw, u.Bevel2->height());
    // Has to follow the change to Bevel2, whose new position and width the label copies.
    u.Label1->setGeometry(u.Bevel2->x(), u.Label1->y(), u.Bevel2->width(), u.Label1->height());
    // Comes after Bevel2 and SpeedButton8 have moved, because the melody strip works with both.
    RefreshVolumeThumb();
    u.Panel1->resize(u.Panel1->width() + dw, u.Panel1->height() + dh);
    // The panel has its new size by now, so the current list width is bounded against that before
    // the panel's contents are laid out.
    u.layOutPanel(u.boundedListWidth(u.listWidth(), true));
    // Recorded last, once the shifts are done; the next call measures from here.
    LastLayoutWidth = w;
    LastLayoutHeight = h;
    u.RichEdit1->viewport()->update();
}

void TCantrixWin::Splitter1Moved() {
    // repaint draws at once, whereas the update at the end of FormResize waits for the event loop
    // and may be merged with others.
    ui_.RichEdit1->viewport()->repaint();
}

void TCantrixWin::ResizeSeekBar(int width) {
    // The strip is created late in the constructor; a layout before that leaves it out.
    // RefreshVolumeThumb tests for the same reason.
    if (melody_) {
        melody_->ResizeSeekBar(width);
    }
}

void TCantrixWin::RefreshVolumeThumb() {
    if (melody_) {
        melody_->RefreshVolumeThumb();
    }
}

bool TCantrixWin::InitVolumeControl() {
    // Unlike the two methods above, this one needs melody_ to exist. load() calls it after
    // construction and disables the volume widgets on a false result.
    return melody_->InitVolumeControl();
}

// Can be called repeatedly. MenuBitmap doubles as the switch: it exists while the custom drawing
// is on, and the draw method returns at once without it. An empty function takes the custom
// drawing away from a menu again.
void TCantrixWin::UpdateMenuLook() {
    BarMenuStyle* looks[] = {ui_.MainMenu1Look, ui_.PopupMenu1Look, ui_.PopupMenu2Look};
    if (store_.advancedMenus()) {
        MenuBarRight = 0;
        if (!MenuBitmap) {
            MenuBitmap = std::make_unique<QImage>();
        }
        for (BarMenuStyle* look : looks) {
            look->setDrawModule(
                [this](QPainter& canvas, QImage* pixels, const MenuItemToDraw& item) {
                    BcCustomDrawModule1DrawMenuItem(canvas, pixels, item);
                });
        }
    } else {
        MenuBitmap.reset();
        for (BarMenuStyle* look : looks) {
            look->setDrawModule({});
        }
    }
}

void TCantrixWin::BcCustomDrawModule1DrawMenuItem(QPainter& ACanvas, QImage* pixels,
                                                  const MenuItemToDraw& AMenuItem) {
    if (!MenuBitmap) {
        return;
    }
    // A new painter for each item picks up the current palette, while the bitmap it works in is
    // kept from item to item.
    MenuItemPainter painter(*MenuBitmap, MenuColours::fromPalette(palette()));
    switch (AMenuItem.kind) {
        case MenuItemKind::BarItem:
            painter.drawBarItem(ACanvas, AMenuItem, MenuBarRight);
            break;
        case MenuItemKind::BarRest:
            // The lower edge is given as top plus height, one past the last row: top 0 and height
            // 20 give 20, where QRect::bottom() would give 19.
            painter.drawBarRest(ACanvas, AMenuItem.rect.top(),
                                AMenuItem.rect.top() + AMenuItem.rect.height(), width(),
                                MenuBarRight);
            break;
        case MenuItemKind::Separator:
            // A separator is drawn straight into the image's pixels, not through the painter, so
            // without an image it is left out.
            if (pixels != nullptr) {
                painter.drawSeparator(*pixels, AMenuItem.rect);
            }
            break;
        case MenuItemKind::Item:
            painter.drawItem(ACanvas, AMenuItem);
            break;
    }
    painter.finish();
}

}  // namespace cantrix
