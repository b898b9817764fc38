// The main window's side of the settings file: what loading applies and
// what saving collects.

#include "app/cantrixwin.h"
#include "companions/bookmarks.h"
#include "library/songlibrary.h"
#include "settings/settingsfile.h"
#include "widgets/messagebox.h"

namespace cantrix {

namespace {

constexpr const char* kSettingsFileName = "Cantrix.dat";

}  // namespace

class MainSettingsTarget : public SettingsTarget {
public:
    explicit MainSettingsTarget(TCantrixWin& w) : w_(w) {}

    int currentWidth() const override { return w_.outerWidth(); }
    int currentHeight() const override { return w_.outerHeight(); }
    int currentSplitterPosition() const override { return w_.ui_.splitterPosition(); }
    void setWindowState(WindowState state) override {
        w_.setWindowState(state == WindowState::Maximized ? Qt::WindowMaximized
                                                          : Qt::WindowNoState);
    }
    void setWordWrap(bool on) override { w_.library_->setWordWrap(on); }
    void setTextAlign(int align) override { w_.settings_.TextAlign = align; }
    void setSplashSeconds(int seconds) override { w_.settings_.SplashSeconds = seconds; }
    void setSortByNames(bool byNames) override {
        // Changing the order rebuilds the list at once, so that the selected
        // row that follows refers to the list in that order.
        w_.ui_.RadioGroup1->setItemIndex(byNames ? 0 : 1);
    }
    void setSelectedRow(int row) override { w_.ui_.ListBox1->setSelectedRow(row); }
    void setAdvancedMenus(bool on) override { w_.settings_.AdvancedMenus = on; }
    void setFollowPlayer(bool on) override { w_.settings_.FollowPlayer = on; }
    void setLangFile(const std::string& path) override { w_.settings_.LangFile = path; }
    WinFont& pageFont(int which) override {
        switch (which) {
            case 0:
                return w_.settings_.CaptionFont;
            case 1:
                return w_.settings_.AuthorsFont;
            case 2:
                return w_.settings_.AlbumFont;
            default:
                return w_.settings_.TextFont;
        }
    }
    void setSongListFont(const WinFont& font) override {
        w_.ui_.ListBox1->setListFont(font);
        w_.bookmarks_->refreshCaptions();
    }
    void clearBookmarks() override { w_.bookmarks_->clear(); }
    void addBookmarkSeparator() override { w_.bookmarks_->addSeparator(); }
    void addBookmark(const std::string& caption) override { w_.bookmarks_->addBookmark(caption); }
    void tooManyBookmarks() override {
        ShowPlainMessage(&w_, QStringLiteral("Sorry, but you can't make more bookmarks"));
    }
    bool resetSettings() override { return w_.ResetSettings(); }
    void reportReadError(int error) override { ShowReadError(&w_, error); }
    void applyGeometry(bool normalState, int width, int height, int splitterPosition) override {
        if (normalState && !w_.isMaximized()) {
            w_.setOuterSize(width, height);
        }
        const int listLeft = w_.ui_.Panel1->contentsRect().left();
        w_.ui_.layOutPanel(splitterPosition - listLeft);
    }

private:
    TCantrixWin& w_;
};

void TCantrixWin::LoadSettings() {
    MainSettingsTarget target(*this);
    cantrix::LoadSettings(SettingsDir_ + kSettingsFileName, target);
}

bool TCantrixWin::SaveSettings() {
    SettingsSnapshot s;
    // A maximised window keeps the size it is restored to.
    const bool maximized = isMaximized();
    s.width = maximized ? normalGeometry().width() + MainWindowUi::kFrameWidth : outerWidth();
    s.height =
        maximized ? normalGeometry().height() - ui_.MainMenu1->height() + MainWindowUi::kFrameHeight
                  : outerHeight();
    if (maximized && (s.width < kMinWindowWidth || s.height < kMinWindowHeight)) {
        s.width = outerWidth();
        s.height = outerHeight();
    }
    s.state = isMinimized() ? WindowState::Minimized
              : maximized   ? WindowState::Maximized
                            : WindowState::Normal;
    s.splitterPosition = ui_.splitterPosition();
    s.wordWrap = ui_.RichEdit1->wordWrap();
    s.textAlign = settings_.TextAlign;
    s.splashSeconds = settings_.SplashSeconds;
    s.sortByNames = ui_.RadioGroup1->itemIndex() == 0;
    s.selectedRow = ui_.ListBox1->selectedRow();
    s.advancedMenus = settings_.AdvancedMenus;
    s.followPlayer = settings_.FollowPlayer;
    // A language file under the program directory is kept relative to it.
    if (settings_.LangFile.compare(0, ProgramDir_.size(), ProgramDir_) == 0) {
        settings_.LangFile.erase(0, ProgramDir_.size());
    }
    s.langFile = settings_.LangFile;
    s.captionFont = settings_.CaptionFont;
    s.authorsFont = settings_.AuthorsFont;
    s.albumFont = settings_.AlbumFont;
    s.textFont = settings_.TextFont;
    s.songListFont = ui_.ListBox1->listFont();
    s.bookmarks = bookmarks_->captions();
    if (!SaveSettingsFile(SettingsDir_ + kSettingsFileName, FormatSettings(s))) {
        ShowErrorMessage(this, QStringLiteral("Can't overwrite settings file!"));
        // The settings are written only while loading and at exit: the
        // program ends before its loop starts, or is ending already.
        terminateRequested_ = true;
        return false;
    }
    return true;
}

bool TCantrixWin::ResetSettings() {
    const WinFont pageFont = ui_.RichEdit1->baseFont();
    settings_.CaptionFont = pageFont;
    settings_.AuthorsFont = pageFont;
    settings_.AlbumFont = pageFont;
    settings_.TextFont = pageFont;
    settings_.SplashSeconds = 3;
    settings_.AdvancedMenus = true;
    settings_.FollowPlayer = true;
    settings_.LangFile = "Lang\\English.lng";
    settings_.TextAlign = 1;
    if (ui_.ListBox1->count() > 0) {
        ui_.ListBox1->setSelectedRow(0);
    }
    return SaveSettings();
}

}  // namespace cantrix
