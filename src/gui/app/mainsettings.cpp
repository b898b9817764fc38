// The main window's side of the settings file: what loading applies and
// what saving collects.

#include <QSignalBlocker>
#include <algorithm>
#include <cstdint>

#include "core/settings/settingsfile.h"
#include "gui/app/cantrixwin.h"
#include "gui/companions/bookmarks.h"
#include "gui/library/songlibrary.h"
#include "gui/widgets/messagebox.h"

namespace cantrix {

namespace {

constexpr const char* kSettingsFileName = "Cantrix.dat";

}  // namespace

class MainSettingsTarget : public SettingsTarget {
public:
    explicit MainSettingsTarget(TCantrixWin& w) : w_(w) {}

    SettingsSnapshot current() const override { return w_.currentSettings(); }
    void setWindowState(WindowState state) override {
        w_.setWindowState(state == WindowState::Maximized ? Qt::WindowMaximized
                                                          : Qt::WindowNoState);
    }
    void setWordWrap(bool on) override { w_.library_->setWordWrap(on); }
    void setTextAlign(int align) override { w_.settings_.TextAlign = align; }
    void setSplashSeconds(int seconds) override { w_.settings_.SplashSeconds = seconds; }
    void setSortByNames(bool byNames) override {
        // Changing the order rebuilds the list at once, so that the selected
        // row that follows refers to the list in that order. Start-up shows
        // the page once the settings are in, so the page the change would
        // show (an album page of thousands of lines, maybe) waits till then.
        const int index = byNames ? 0 : 1;
        if (w_.ui_.RadioGroup1->itemIndex() != index) {
            const QSignalBlocker quiet(w_.ui_.RadioGroup1);
            w_.ui_.RadioGroup1->setItemIndex(index);
            w_.library_->rebuildListPageOwed();
        }
    }
    void setSelectedRow(int row) override { w_.ui_.ListBox1->setSelectedRow(row); }
    void setAdvancedMenus(bool on) override { w_.settings_.AdvancedMenus = on; }
    void setFollowPlayer(bool on) override { w_.settings_.FollowPlayer = on; }
    void setLangFile(const std::string& path) override { w_.settings_.LangFile = path; }
    void setPageFont(int which, const WinFont& font) override {
        WinFont* fonts[] = {&w_.settings_.CaptionFont, &w_.settings_.AuthorsFont,
                            &w_.settings_.AlbumFont, &w_.settings_.TextFont};
        *fonts[std::clamp(which, 0, 3)] = font;
    }
    void setSongListFont(const WinFont& font) override {
        w_.ui_.ListBox1->setListFont(font);
        w_.bookmarks_->refreshCaptions();
    }
    void setBookmarks(const std::vector<std::string>& captions) override {
        w_.bookmarks_->clear();
        if (captions.empty()) {
            return;
        }
        w_.bookmarks_->addSeparator();
        for (const std::string& caption : captions) {
            w_.bookmarks_->addBookmark(caption);
        }
    }
    void tooManyBookmarks() override {
        ShowPlainMessage(&w_, QStringLiteral("Sorry, but you can't make more bookmarks"));
    }
    void lineTooLong(int line) override {
        ShowPlainMessage(&w_, QStringLiteral("Line %1 of the settings file %2 is longer than %3 "
                                             "bytes; it was not read.")
                                  .arg(line)
                                  .arg(QLatin1String(kSettingsFileName))
                                  .arg(kMaxSettingsLineBytes));
    }
    bool resetSettings() override { return w_.ResetSettings(); }
    void reportReadError(int error) override { ShowReadError(&w_, error); }
    void applyGeometry(bool normalState, int width, int height, int splitterPosition) override {
        if (normalState && !w_.isMaximized()) {
            w_.setOuterSize(width, height);
        }
        // The list takes the width that brings the splitter back to its place;
        // a window that opens maximised bounds it when it grows.
        const int listLeft = w_.ui_.Panel1->contentsRect().left();
        w_.ui_.layOutPanel(w_.ui_.boundedListWidth(
            static_cast<std::int64_t>(splitterPosition) - listLeft, normalState));
    }

private:
    TCantrixWin& w_;
};

void TCantrixWin::LoadSettings() {
    MainSettingsTarget target(*this);
    cantrix::LoadSettings(SettingsDir_ + kSettingsFileName, target);
}

SettingsSnapshot TCantrixWin::currentSettings() const {
    SettingsSnapshot s;
    // The outer size as the window has it, maximised or not.
    s.width = outerWidth();
    s.height = outerHeight();
    s.state = isMinimized()   ? WindowState::Minimized
              : isMaximized() ? WindowState::Maximized
                              : WindowState::Normal;
    s.splitterPosition = ui_.splitterPosition();
    s.wordWrap = ui_.RichEdit1->wordWrap();
    s.textAlign = settings_.TextAlign;
    s.splashSeconds = settings_.SplashSeconds;
    s.sortByNames = ui_.RadioGroup1->itemIndex() == 0;
    s.selectedRow = ui_.ListBox1->selectedRow();
    s.advancedMenus = settings_.AdvancedMenus;
    s.followPlayer = settings_.FollowPlayer;
    s.langFile = settings_.LangFile;
    s.captionFont = settings_.CaptionFont;
    s.authorsFont = settings_.AuthorsFont;
    s.albumFont = settings_.AlbumFont;
    s.textFont = settings_.TextFont;
    s.songListFont = ui_.ListBox1->listFont();
    s.bookmarks = bookmarks_->captions();
    return s;
}

bool TCantrixWin::SaveSettings() {
    // A language file under the program directory is kept relative to it.
    if (settings_.LangFile.compare(0, ProgramDir_.size(), ProgramDir_) == 0) {
        settings_.LangFile.erase(0, ProgramDir_.size());
    }
    if (!SaveSettingsFile(SettingsDir_ + kSettingsFileName, FormatSettings(currentSettings()))) {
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
