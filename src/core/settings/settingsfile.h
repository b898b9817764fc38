#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/appsettings.h"
#include "core/settings/winfont.h"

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
    // 0 left, 1 centre, 2 right; any other value is written as centre
    int textAlign = kDefaultTextAlign;
    int splashSeconds = kDefaultSplashSeconds;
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
// Whether SaveSettingsFile may write `path` at all: its folder can be written
// and the file, if there is one, too (by the rule above).
bool CanSaveSettingsFile(const std::string& path);

inline constexpr int kMaxBookmarks = 100;
// The smallest outer size of the main window that the file keeps (and the
// window can be given).
inline constexpr int kMinWindowWidth = 447;
inline constexpr int kMinWindowHeight = 300;
// A line longer than this (without its line end) is not a settings line.
inline constexpr std::size_t kMaxSettingsLineBytes = 64 * 1024;

// Something a read of the settings file found wrong, with the 1-based line it
// concerns.
struct SettingsFinding {
    enum class Kind {
        CannotOpen,        // the file could not be opened (`error`)
        Empty,             // the file holds no byte
        Damaged,           // ends before `line`, or a bad value at `line`
        LineTooLong,       // `line` is longer than kMaxSettingsLineBytes
        TooManyBookmarks,  // `line` would be bookmark 101
        ReadError,         // reading failed before `line` (`error`)
    };
    Kind kind;
    int line = 0;
    int error = 0;  // errno, for CannotOpen and ReadError

    bool operator==(const SettingsFinding&) const = default;
};

// The settings file as read, by position, before anything is applied.
//
// `values` starts as the state the file is read over (the main window's
// current state): a line that is read replaces its field, a value that does
// not parse leaves it ("BWW:", "BWH:", "SP:", an unknown "BWS:" value, the
// font attributes). The song-list block is read over a new font, not over the
// list's current one.
struct ParsedSettings {
    SettingsSnapshot values;
    // How many lines of the fixed part (1 to 52) were taken, in file order. A
    // line is taken only when more lines follow it.
    int linesTaken = 0;
    // The "BWS:" value was one of "Nor", "Min", "Max" ("Min" reads as Normal).
    bool stateRead = false;
    // `values.bookmarks` holds the lines after a "<bookmarks>" line (or, in a
    // complete file without one, the lines after line 53).
    bool bookmarksRead = false;
    std::vector<SettingsFinding> findings;

    bool has(SettingsFinding::Kind kind) const;
    const SettingsFinding* find(SettingsFinding::Kind kind) const;
    // Every line of the fixed part was taken: the file is neither missing,
    // empty nor damaged, and no read error cut it before its bookmarks.
    bool complete() const;
};

// The lines of the fixed part, numbered from 1.
enum SettingsLine {
    kWidthLine = 1,
    kHeightLine = 2,
    kStateLine = 3,
    kSplitterLine = 4,
    kWordWrapLine = 5,
    kTextAlignLine = 6,
    kSplashLine = 7,
    kSortLine = 8,
    kSelectedRowLine = 9,
    kAdvancedMenusLine = 10,
    kFollowPlayerLine = 11,
    kLangFileLine = 12,
    kFontBlockLines = 8,    // the tag line and seven value lines
    kCaptionFontEnd = 20,   // the last line of the caption font's block
    kSongListFontEnd = 52,  // the last line of the fixed part
    kBookmarksTagLine = 53,
};

// Reads settings file bytes over `current`. Never fails: what is wrong is in
// `findings`. An empty input gives the finding Empty.
// `maxLineBytes` is the line length limit (a test may take a smaller one).
ParsedSettings ParseSettings(std::string_view bytes, const SettingsSnapshot& current,
                             std::size_t maxLineBytes = kMaxSettingsLineBytes);
// The same from the file at `path`; CannotOpen when it cannot be opened,
// ReadError when reading fails after the open.
ParsedSettings ReadSettingsFile(const std::string& path, const SettingsSnapshot& current);

// The main window's side of loading: what applying parsed settings calls, in
// the file's order.
class SettingsTarget {
public:
    virtual ~SettingsTarget() = default;
    // The state the file is read over: window size and state, splitter,
    // page fonts (the rest is not used as a fallback).
    virtual SettingsSnapshot current() const = 0;
    virtual void setWindowState(WindowState state) = 0;  // "Min" arrives as Normal
    virtual void setWordWrap(bool on) = 0;
    virtual void setTextAlign(int align) = 0;
    virtual void setSplashSeconds(int seconds) = 0;
    virtual void setSortByNames(bool byNames) = 0;  // may rebuild the song list at once
    virtual void setSelectedRow(int row) = 0;
    virtual void setAdvancedMenus(bool on) = 0;
    virtual void setFollowPlayer(bool on) = 0;
    virtual void setLangFile(const std::string& path) = 0;
    // 0 caption, 1 authors, 2 album, 3 text.
    virtual void setPageFont(int which, const WinFont& font) = 0;
    virtual void setSongListFont(const WinFont& font) = 0;
    // Replaces the bookmark menu: none, or the separator and the captions.
    virtual void setBookmarks(const std::vector<std::string>& captions) = 0;
    virtual void tooManyBookmarks() = 0;  // shows "Sorry, but you can't make more bookmarks" (once)
    virtual void lineTooLong(int line) = 0;  // says which line of the file was too long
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

// Applies what was read, in the file's order: the lines taken, then the
// bookmarks, the messages, and then either the kept geometry (a complete
// file), the defaults (a damaged one) or the read error.
LoadResult ApplySettings(const ParsedSettings& read, SettingsTarget& target);

// LoadSettings: reads the file at `path` over target.current() and applies
// it. A missing or empty file is first replaced by the defaults
// (target.resetSettings()) and read again.
LoadResult LoadSettings(const std::string& path, SettingsTarget& target);

// The program's integer parsing: leading blanks, an optional sign, then
// decimal digits or hexadecimal digits after "$" or "0x"; nothing may follow.
// A decimal value must fit in 32 bits signed; a hexadecimal one may use all 32
// bits ("$FFFFFFFF" is -1). False, with `value` untouched, when the text does
// not parse.
bool ParseWinInt(std::string_view text, int& value);

}  // namespace cantrix
