#pragma once

#include <QFlags>
#include <QObject>
#include <QString>
#include <string>
#include <string_view>

#include "core/library/pagezoom.h"
#include "core/library/songpage.h"
#include "core/settings/appsettings.h"

namespace cantrix {

// The user's choices that the settings store holds, as flags of one change
// signal.
enum class SettingsPart {
    PageFonts = 1 << 0,
    TextAlign = 1 << 1,
    SplashSeconds = 1 << 2,
    AdvancedMenus = 1 << 3,
    FollowPlayer = 1 << 4,
    LangFile = 1 << 5,
    WordWrap = 1 << 6,
    SongListFont = 1 << 7,
    PageZoom = 1 << 8,
};
Q_DECLARE_FLAGS(SettingsParts, SettingsPart)
Q_DECLARE_OPERATORS_FOR_FLAGS(SettingsParts)

// What the style dialog's "OK" accepts.
struct StyleChoices {
    PageFonts fonts;
    int textAlign = kAlignCentre;
    int splashSeconds = 3;
    bool advancedMenus = true;
    bool followPlayer = true;
};

// The parts that the style dialog's "OK" sets.
inline constexpr SettingsParts kStyleParts =
    SettingsParts(SettingsPart::PageFonts) | SettingsPart::TextAlign | SettingsPart::SplashSeconds |
    SettingsPart::AdvancedMenus | SettingsPart::FollowPlayer;

// The user's choices that the settings file keeps: the page fonts and
// alignment, the splash time, the menus' look, following the player, the
// language file, word wrap and the song list's font; and the page's zoom,
// which "Cantrix.ini" keeps beside it. Windows read them here
// and observe `changed`; dialogs hand back what the user accepted. (The
// window's geometry, the list's order and row and the bookmarks are kept by
// the main window, the song browser and the bookmarks.)
class SettingsStore : public QObject {
    Q_OBJECT
public:
    SettingsStore() = default;

    const AppSettings& settings() const { return s_; }
    PageFonts pageFonts() const {
        return {s_.CaptionFont, s_.AuthorsFont, s_.AlbumFont, s_.TextFont};
    }
    int textAlign() const { return s_.TextAlign; }
    int splashSeconds() const { return s_.SplashSeconds; }
    bool advancedMenus() const { return s_.AdvancedMenus; }
    bool followPlayer() const { return s_.FollowPlayer; }
    const std::string& langFile() const { return s_.LangFile; }
    bool wordWrap() const { return wordWrap_; }
    const WinFont& songListFont() const { return songListFont_; }
    // How large the page is drawn, in percent of the chosen fonts' sizes.
    int pageZoom() const { return pageZoom_; }
    // A text of the song list (an entry, a bookmark caption) for display, in
    // the code page of the list font's character set.
    QString decodeListText(std::string_view bytes) const;

    // Each setter announces its part, whether the value changed or not.
    void setPageFonts(const PageFonts& fonts);
    // `which` 0 caption, 1 authors, 2 album, 3 text.
    void setPageFont(int which, const WinFont& font);
    void setTextAlign(int align);
    void setSplashSeconds(int seconds);
    void setAdvancedMenus(bool on);
    void setFollowPlayer(bool on);
    void setLangFile(std::string path);
    void setWordWrap(bool on);
    void setSongListFont(const WinFont& font);
    // Taken within kMinPageZoom..kMaxPageZoom.
    void setPageZoom(int percent);
    // What the style dialog accepted, announced once.
    void acceptStyle(const StyleChoices& choices);
    // The defaults of a first start, with every page font `pageFont`,
    // announced once. The song list's font and word wrap are kept.
    void resetToDefaults(const WinFont& pageFont);

signals:
    void changed(cantrix::SettingsParts what);

private:
    AppSettings s_;
    bool wordWrap_ = true;
    WinFont songListFont_ = DefaultListFont();
    int pageZoom_ = kDefaultPageZoom;
};

}  // namespace cantrix
