// Feeds arbitrary bytes to the settings file parser, from memory, and checks
// what every reading must give: a bounded result whose findings agree with
// it, bookmarks that are whole lines, values that write back and read again
// to the same file, and an application in the file's order that never goes
// past the damage. The first byte chooses the line length limit, so that
// short inputs reach the too-long paths too.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/appsettings.h"
#include "core/settings/settingsfile.h"
#include "core/settings/winfont.h"

namespace {

using cantrix::ParsedSettings;
using cantrix::SettingsFinding;
using cantrix::SettingsSnapshot;
using cantrix::WinFont;
using Kind = SettingsFinding::Kind;

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void CheckFont(const WinFont& f) {
    const int drawn = cantrix::DrawnPixelHeight(f.height);
    Check(drawn >= 0 && drawn <= cantrix::kMaxFontPixels);
    Check((drawn == 0) == (f.height == 0));
    Check(f.charset >= 0 && f.charset <= 255);
    Check(f.name.find('\n') == std::string::npos && f.name.find('\r') == std::string::npos);
    WinFont resized = f;
    resized.setSize(f.size());  // no overflow either way
}

// Records what applying calls, in order, as line numbers of the file.
class OrderTarget : public cantrix::SettingsTarget {
public:
    explicit OrderTarget(const SettingsSnapshot& current) : current_(current) {}
    std::vector<int> lines;  // the line each call stands for
    bool reset = false, geometry = false, readError = false;

    SettingsSnapshot current() const override { return current_; }
    void setWindowState(cantrix::WindowState) override { lines.push_back(3); }
    void setWordWrap(bool) override { lines.push_back(5); }
    void setTextAlign(int align) override {
        Check(align >= 0 && align <= 2);
        lines.push_back(6);
    }
    void setSplashSeconds(int seconds) override {
        const int wait = cantrix::SplashWaitSeconds(seconds);
        Check(wait >= 0 && wait <= cantrix::kMaxSplashSeconds);
        lines.push_back(7);
    }
    void setSortByNames(bool) override { lines.push_back(8); }
    void setSelectedRow(int) override { lines.push_back(9); }
    void setAdvancedMenus(bool) override { lines.push_back(10); }
    void setFollowPlayer(bool) override { lines.push_back(11); }
    void setLangFile(const std::string&) override { lines.push_back(12); }
    void setPageFont(int which, const WinFont& font) override {
        Check(which >= 0 && which < 4);
        CheckFont(font);
        lines.push_back(20 + 8 * which);
    }
    void setSongListFont(const WinFont& font) override {
        CheckFont(font);
        lines.push_back(52);
    }
    void setBookmarks(const std::vector<std::string>& captions) override {
        Check(captions.size() <= static_cast<std::size_t>(cantrix::kMaxBookmarks));
        lines.push_back(53);
    }
    void tooManyBookmarks() override { lines.push_back(54); }
    void lineTooLong(int line) override {
        Check(line >= 1);
        lines.push_back(55);
    }
    bool resetSettings() override {
        reset = true;
        return true;
    }
    void reportReadError(int) override { readError = true; }
    void applyGeometry(bool, int width, int height, int) override {
        Check(width == current_.width || width >= cantrix::kMinWindowWidth);
        Check(height == current_.height || height >= cantrix::kMinWindowHeight);
        geometry = true;
    }

private:
    SettingsSnapshot current_;
};

void CheckParsed(const ParsedSettings& p, std::size_t maxLine) {
    Check(p.linesTaken >= 0 && p.linesTaken <= cantrix::kSongListFontEnd);
    const bool damaged = p.has(Kind::Damaged) || p.has(Kind::Empty) || p.has(Kind::ReadError);
    Check(p.complete() == !damaged);
    Check(!p.has(Kind::CannotOpen) && !p.has(Kind::ReadError));
    Check(p.values.bookmarks.size() <= static_cast<std::size_t>(cantrix::kMaxBookmarks));
    Check(p.bookmarksRead || p.values.bookmarks.empty());
    for (const std::string& b : p.values.bookmarks) {
        Check(b.size() <= maxLine);
        Check(b.find('\n') == std::string::npos && b.find('\r') == std::string::npos);
    }
    if (const SettingsFinding* d = p.find(Kind::Damaged)) {
        Check(d->line > p.linesTaken);
    }
    Check(p.values.textAlign >= 0 && p.values.textAlign <= 2);
    for (const WinFont* f : {&p.values.captionFont, &p.values.authorsFont, &p.values.albumFont,
                             &p.values.textFont, &p.values.songListFont}) {
        CheckFont(*f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t maxLine = 32 + data[0];  // the longest written number line fits
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    SettingsSnapshot current;
    current.width = 640;
    current.height = 480;
    current.splitterPosition = 150;
    current.songListFont = cantrix::DefaultListFont();
    const ParsedSettings p = cantrix::ParseSettings(bytes, current, maxLine);
    CheckParsed(p, maxLine);

    // Applying follows the file's order and stops where the file does.
    OrderTarget target(current);
    cantrix::ApplySettings(p, target);
    for (std::size_t i = 1; i < target.lines.size(); ++i) {
        Check(target.lines[i - 1] < target.lines[i]);
    }
    for (const int line : target.lines) {
        Check(line > 52 || line <= p.linesTaken);
    }
    Check(target.geometry == p.complete());
    Check(target.reset == !p.complete());

    // A complete reading writes back to a file that reads as itself.
    if (p.complete()) {
        const std::string written = cantrix::FormatSettings(p.values);
        const ParsedSettings again = cantrix::ParseSettings(written, p.values, maxLine);
        Check(again.complete());
        Check(again.findings.empty());
        Check(again.values.bookmarks == p.values.bookmarks);
        Check(cantrix::FormatSettings(again.values) == written);
    }
    return 0;
}
