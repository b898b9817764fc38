#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/winfont.h"

namespace cantrix {

// The settings file "Cantrix.dat": a fixed sequence of lines, read by
// position. Twelve single-value lines, five font blocks, "<bookmarks>" and one
// bookmark caption per line; every line ends with CR LF.

enum class WindowState { Normal, Minimized, Maximized };

// What SaveSettings writes, collected from the main window.
struct SettingsSnapshot {
    int width = 0, height = 0;  // outer size of the main window
    WindowState state = WindowState::Normal;
    int splitterPosition = 0;
    bool wordWrap = true;
    int textAlign = 1;  // 0 left, 1 centre, 2 right; any other value is written as centre
    int splashSeconds = 3;
    bool sortByNames = true;
    int selectedRow = -1;
    bool advancedMenus = true, followPlayer = true;
    std::string langFile;  // as it is to be written (already shortened by the caller)
    WinFont captionFont, authorsFont, albumFont, textFont, songListFont;
    std::vector<std::string> bookmarks;  // captions, in menu order
};

// The whole file, byte for byte: lines 1-12, the five font blocks,
// "<bookmarks>", the captions; CR LF after every line.
std::string FormatSettings(const SettingsSnapshot& s);
// The seven lines of one font block (the caller writes the tag line).
void WriteFontSetting(const WinFont& font, std::string& out);

// Writes `bytes` to `path` so that a crash at any moment leaves either the old
// complete file or the new complete one, never a partial or empty file: the
// bytes go to path + ".tmp" beside it, which is synced and renamed over the
// file, and then the directory is synced.
//
// False, with nothing replaced and the temporary removed, when the file exists
// but is read-only, the directory is not writable, or any step fails. A file
// or directory whose permission bits hold no write bit at all counts as
// read-only for every user, root included. The old file's permission bits are
// kept; a new file gets 0666 & ~umask.
bool SaveSettingsFile(const std::string& path, std::string_view bytes);

// Where LoadSettings puts what it reads, in the file's order; the main window
// implements it.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    virtual int currentWidth() const = 0;
    virtual int currentHeight() const = 0;
    virtual int currentSplitterPosition() const = 0;
    virtual void setWindowState(WindowState state) = 0;  // "Min" arrives as Normal
    virtual void setWordWrap(bool on) = 0;
    virtual void setTextAlign(int align) = 0;
    virtual void setSplashSeconds(int seconds) = 0;
    virtual void setSortByNames(bool byNames) = 0;  // may rebuild the song list at once
    virtual void setSelectedRow(int row) = 0;
    virtual void setAdvancedMenus(bool on) = 0;
    virtual void setFollowPlayer(bool on) = 0;
    virtual void setLangFile(const std::string& path) = 0;
    // 0 caption, 1 authors, 2 album, 3 text: the block is read into it in place.
    virtual WinFont& pageFont(int which) = 0;
    virtual void setSongListFont(const WinFont& font) = 0;
    virtual void clearBookmarks() = 0;        // BookmarkCount := 0 (no menu items yet)
    virtual void addBookmarkSeparator() = 0;  // entry 0 of the table, caption "-"
    virtual void addBookmark(const std::string& caption) = 0;
    virtual void tooManyBookmarks() = 0;  // shows "Sorry, but you can't make more bookmarks" (once)
    // ResetSettings: the defaults, then SaveSettings. False when that save
    // failed (the program then ends).
    virtual bool resetSettings() = 0;
    virtual void reportReadError(int error) = 0;  // input/output error report (errno)
    // After a complete read: the kept size (used only when `normalState`) and
    // the kept splitter position.
    virtual void applyGeometry(bool normalState, int width, int height, int splitterPosition) = 0;
};

enum class LoadResult {
    Loaded,
    Defaulted,  // the file was damaged; the defaults were applied and saved
    Stopped,    // a save failed or the file cannot be read
};

inline constexpr int kMaxBookmarks = 100;
inline constexpr int kMinWindowWidth = 447;
inline constexpr int kMinWindowHeight = 300;

// Reads the settings file at `path` into `target`. A missing or empty file is
// replaced by the defaults (target.resetSettings()) and read back; a damaged one
// is replaced by the defaults and loading stops.
LoadResult LoadSettings(const std::string& path, SettingsTarget& target);

// The program's integer parsing: leading blanks, an optional sign, then
// decimal digits or hexadecimal digits after "$" or "0x"; nothing may follow.
// A decimal value must fit in 32 bits signed; a hexadecimal one may use all 32
// bits ("$FFFFFFFF" is -1). False, with `value` untouched, when the text does
// not parse.
bool ParseWinInt(std::string_view text, int& value);

}  // namespace cantrix
