/*
 * Holds the user's choices and tells observers which part was set. Each setter stores its value
 * first and emits `changed` afterwards, so a directly connected slot already reads the new value.
 * Changes of several parts are stored together and announced by one signal with combined flags.
 */
#include "gui/app/settingsstore.h"

#include <algorithm>

#include "platform/codepage.h"

namespace cantrix {

// The same bytes can decode differently once the list font's charset changes, so texts already
// shown must then be decoded again.
QString SettingsStore::decodeListText(std::string_view bytes) const {
    return CodePage::forCharset(songListFont_.charset).decode(bytes);
}

void SettingsStore::setPageFonts(const PageFonts& fonts) {
    s_.CaptionFont = fonts.caption;
    s_.AuthorsFont = fonts.authors;
    s_.AlbumFont = fonts.album;
    s_.TextFont = fonts.text;
    emit changed(SettingsPart::PageFonts);
}

void SettingsStore::setPageFont(int which, const WinFont& font) {
    // An index outside 0..3 goes to the nearest end: -1 sets the caption font, 7 the text font.
    WinFont* fonts[] = {&s_.CaptionFont, &s_.AuthorsFont, &s_.AlbumFont, &s_.TextFont};
    *fonts[std::clamp(which, 0, 3)] = font;
    emit changed(SettingsPart::PageFonts);
}

void SettingsStore::setTextAlign(int align) {
    s_.TextAlign = align;
    emit changed(SettingsPart::TextAlign);
}

void SettingsStore::setSplashSeconds(int seconds) {
    s_.SplashSeconds = seconds;
    emit changed(SettingsPart::SplashSeconds);
}

void SettingsStore::setAdvancedMenus(bool on) {
    s_.AdvancedMenus = on;
    emit changed(SettingsPart::AdvancedMenus);
}

void SettingsStore::setFollowPlayer(bool on) {
    s_.FollowPlayer = on;
    emit changed(SettingsPart::FollowPlayer);
}

void SettingsStore::setLangFile(std::string path) {
    s_.LangFile = std::move(path);
    emit changed(SettingsPart::LangFile);
}

void SettingsStore::setWordWrap(bool on) {
    wordWrap_ = on;
    emit changed(SettingsPart::WordWrap);
}

void SettingsStore::setSongListFont(const WinFont& font) {
    songListFont_ = font;
    emit changed(SettingsPart::SongListFont);
}

void SettingsStore::setPageZoom(int percent) {
    // The stored zoom may differ from `percent`, so observers should read pageZoom().
    pageZoom_ = ClampPageZoom(percent);
    emit changed(SettingsPart::PageZoom);
}

void SettingsStore::acceptStyle(const StyleChoices& c) {
    s_.CaptionFont = c.fonts.caption;
    s_.AuthorsFont = c.fonts.authors;
    s_.AlbumFont = c.fonts.album;
    s_.TextFont = c.fonts.text;
    s_.TextAlign = c.textAlign;
    s_.SplashSeconds = c.splashSeconds;
    s_.AdvancedMenus = c.advancedMenus;
    s_.FollowPlayer = c.followPlayer;
    // The flags must name every field assigned above; one left out would change without its
    // observers hearing of it.
    emit changed(kStyleParts);
}

void SettingsStore::resetToDefaults(const WinFont& pageFont) {
    AppSettings defaults;
    defaults.CaptionFont = pageFont;
    defaults.AuthorsFont = pageFont;
    defaults.AlbumFont = pageFont;
    defaults.TextFont = pageFont;
    // Replaces the whole struct, language file included, hence the extra flag below. Word wrap,
    // the list font and the zoom are separate members and keep their values.
    s_ = std::move(defaults);
    emit changed(kStyleParts | SettingsPart::LangFile);
}

}  // namespace cantrix
