// The main window's side of the settings file: what loading applies and
// what saving collects.

#include <algorithm>
#include <cstdint>

#include "core/io/laterwriter.h"
#include "core/settings/extrasettings.h"
#include "core/settings/settingsfile.h"
#include "core/shell/programlayout.h"
#include "gui/app/cantrixwin.h"
#include "gui/companions/bookmarks.h"
#include "gui/library/songbrowser.h"
#include "gui/widgets/messagebox.h"

namespace cantrix {

namespace {

const std::string kSettingsFileName(kSettingsFile);

}  // namespace

class MainSettingsTarget : public SettingsTarget {
public:
    explicit MainSettingsTarget(TCantrixWin& w) : w_(w) {}

    SettingsSnapshot current() const override { return w_.currentSettings(); }
    void setWindowState(WindowState state) override {
        w_.setWindowState(state == WindowState::Maximized ? Qt::WindowMaximized
                                                          : Qt::WindowNoState);
    }
    void setWordWrap(bool on) override { w_.store_.setWordWrap(on); }
    void setTextAlign(int align) override { w_.store_.setTextAlign(align); }
    void setSplashSeconds(int seconds) override { w_.store_.setSplashSeconds(seconds); }
    void setSortByNames(bool byNames) override {
        // Changing the order rebuilds the list at once, so that the selected
        // row that follows refers to the list in that order. Start-up shows
        // the page once the settings are in, so the page the change would
        // show (an album page of thousands of lines, maybe) waits till then.
        if (w_.browser_->byNames() != byNames) {
            w_.browser_->rebuildListPageOwed(byNames);
        }
    }
    void setSelectedRow(int row) override { w_.browser_->setSelectedRow(row); }
    void setAdvancedMenus(bool on) override { w_.store_.setAdvancedMenus(on); }
    void setFollowPlayer(bool on) override { w_.store_.setFollowPlayer(on); }
    void setLangFile(const std::string& path) override { w_.store_.setLangFile(path); }
    void setPageFont(int which, const WinFont& font) override {
        w_.store_.setPageFont(which, font);
    }
    void setSongListFont(const WinFont& font) override { w_.store_.setSongListFont(font); }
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
                                  .arg(QString::fromStdString(kSettingsFileName))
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
    // The settings "Cantrix.dat" has no place for; a damaged file gives
    // their defaults, silently.
    extraSettingsFile_ = ReadKeyValueFile(SettingsDir_ + std::string(kExtraSettingsFile));
    store_.setPageZoom(ReadExtraSettings(extraSettingsFile_).pageZoom);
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
    const AppSettings& a = store_.settings();
    s.wordWrap = store_.wordWrap();
    s.textAlign = a.TextAlign;
    s.splashSeconds = a.SplashSeconds;
    s.sortByNames = browser_->byNames();
    s.selectedRow = browser_->selectedRow();
    s.advancedMenus = a.AdvancedMenus;
    s.followPlayer = a.FollowPlayer;
    s.langFile = a.LangFile;
    s.captionFont = a.CaptionFont;
    s.authorsFont = a.AuthorsFont;
    s.albumFont = a.AlbumFont;
    s.textFont = a.TextFont;
    s.songListFont = store_.songListFont();
    s.bookmarks = bookmarks_->captions();
    return s;
}

std::string TCantrixWin::settingsFileBytes() const {
    SettingsSnapshot settings = currentSettings();
    // A language file under the program directory is kept relative to it.
    if (settings.langFile.compare(0, ProgramDir_.size(), ProgramDir_) == 0) {
        settings.langFile.erase(0, ProgramDir_.size());
    }
    return FormatSettings(settings);
}

void TCantrixWin::saveSettingsLater() {
    const std::string path = SettingsDir_ + kSettingsFileName;
    if (!CanSaveSettingsFile(path)) {
        return;  // the save at exit says so
    }
    if (!settingsWriter_) {
        settingsWriter_ = std::make_unique<LaterFileWriter>(TemporaryName::Fixed);
    }
    settingsWriter_->write(path, settingsFileBytes());
}

bool TCantrixWin::SaveSettings() {
    // A write still under way finishes first, so that this one is the last.
    if (settingsWriter_) {
        settingsWriter_->wait();
    }
    // A language file under the program directory is kept relative to it.
    if (store_.langFile().compare(0, ProgramDir_.size(), ProgramDir_) == 0) {
        store_.setLangFile(store_.langFile().substr(ProgramDir_.size()));
    }
    if (!SaveSettingsFile(SettingsDir_ + kSettingsFileName, settingsFileBytes())) {
        ShowErrorMessage(this, QStringLiteral("Can't overwrite settings file!"));
        // This save runs only while loading and at exit (the saves after a
        // bookmark change leave a failure to it): the program ends before its
        // loop starts, or is ending already.
        terminateRequested_ = true;
        return false;
    }
    return true;
}

bool TCantrixWin::ResetSettings() {
    // The page's own font for all four, and the defaults of a first start.
    store_.resetToDefaults(browser_->page().baseFont());
    if (browser_->count() > 0) {
        browser_->setSelectedRow(0);
    }
    return SaveSettings();
}

}  // namespace cantrix
