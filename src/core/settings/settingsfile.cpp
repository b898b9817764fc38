#include "settings/settingsfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

#include "io/linereader.h"

namespace cantrix {

// ---------------------------------------------------------------------------
// Numbers

bool ParseWinInt(std::string_view text, int& value) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) {
        return false;
    }
    const std::uint64_t base = hex ? 16 : 10;
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        std::uint64_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<std::uint64_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint64_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint64_t>(c - 'A' + 10);
        } else {
            return false;
        }
        v = v * base + digit;
        if (v > limit) {
            return false;
        }
    }
    // Two's complement on 32 bits: a hexadecimal value is a bit pattern, and
    // the decimal limits above keep a decimal value in range.
    std::uint32_t bits = static_cast<std::uint32_t>(v);
    if (negative) {
        bits = 0u - bits;
    }
    value = static_cast<int>(static_cast<std::int32_t>(bits));
    return true;
}

// ---------------------------------------------------------------------------
// Writing

namespace {

void Line(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += value;
    out += "\r\n";
}

void Line(std::string& out, std::string_view key, int value) {
    Line(out, key, std::to_string(value));
}

const char* Flag(bool on) {
    return on ? "T" : "F";
}

const char* StateText(WindowState state) {
    switch (state) {
        case WindowState::Minimized:
            return "Min";
        case WindowState::Maximized:
            return "Max";
        case WindowState::Normal:
            break;
    }
    return "Nor";
}

const char* AlignText(int align) {
    switch (align) {
        case 0:
            return "L";
        case 2:
            return "R";
        default:
            // Centre is the default alignment; writing it for a value out of
            // range keeps the file readable.
            return "C";
    }
}

const char* PitchText(FontPitch pitch) {
    switch (pitch) {
        case FontPitch::Fixed:
            return "f";
        case FontPitch::Variable:
            return "v";
        case FontPitch::Default:
            break;
    }
    return "d";
}

}  // namespace

void WriteFontSetting(const WinFont& font, std::string& out) {
    Line(out, "Size:", font.size());
    std::string style;
    if (font.bold) {
        style += 'b';
    }
    if (font.italic) {
        style += 'i';
    }
    if (font.underline) {
        style += 'u';
    }
    if (font.strikeOut) {
        style += 's';
    }
    Line(out, "Style:", style);
    Line(out, "Color:", font.color);
    Line(out, "Pitch:", PitchText(font.pitch));
    Line(out, "Name:", font.name);
    Line(out, "Height:", font.height);
    Line(out, "Charset:", font.charset);
}

std::string FormatSettings(const SettingsSnapshot& s) {
    std::string out;
    out.reserve(1024 + 64 * s.bookmarks.size());
    Line(out, "BWW:", s.width);
    Line(out, "BWH:", s.height);
    Line(out, "BWS:", StateText(s.state));
    Line(out, "SP:", s.splitterPosition);
    Line(out, "WW:", Flag(s.wordWrap));
    Line(out, "TA:", AlignText(s.textAlign));
    Line(out, "SplSec:", s.splashSeconds);
    Line(out, "NSort:", Flag(s.sortByNames));
    Line(out, "LSN:", s.selectedRow);
    Line(out, "AdvM:", Flag(s.advancedMenus));
    Line(out, "WM:", Flag(s.followPlayer));
    Line(out, "LangFile:", s.langFile);
    const std::pair<const char*, const WinFont*> blocks[] = {
        {"<CaptionFont>", &s.captionFont},   {"<AuthorsFont>", &s.authorsFont},
        {"<AlbumFont>", &s.albumFont},       {"<TextFont>", &s.textFont},
        {"<SongListFont>", &s.songListFont},
    };
    for (const auto& [tag, font] : blocks) {
        Line(out, tag, "");
        WriteFontSetting(*font, out);
    }
    Line(out, "<bookmarks>", "");
    for (const std::string& caption : s.bookmarks) {
        Line(out, caption, "");
    }
    return out;
}

// ---------------------------------------------------------------------------
// Saving

namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// A mode without any write bit means read-only, even for a user (root) whom
// the system would let write anyway.
bool MayWrite(const std::string& path, mode_t mode, int accessMode) {
    return (mode & kAnyWriteBit) != 0 && ::access(path.c_str(), accessMode) == 0;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Some file systems cannot sync a directory; the rename is then as
    // durable as they make it.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

}  // namespace

bool SaveSettingsFile(const std::string& path, std::string_view bytes) {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    const std::string dir = DirectoryOf(path);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !MayWrite(dir, st.st_mode, W_OK | X_OK)) {
        return false;
    }
    std::optional<mode_t> keepMode;
    if (::stat(path.c_str(), &st) == 0) {
        if (!MayWrite(path, st.st_mode, W_OK)) {
            return false;
        }
        keepMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    // A temporary left by an interrupted save is replaced, never written
    // through (it might be a link or carry other permissions).
    const std::string temp = path + ".tmp";
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) {
        return false;
    }
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    bool ok =
        (!keepMode || ::fchmod(fd, *keepMode) == 0) && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0) {
        ok = false;
    }
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is in place from here on; a failed directory sync still
    // reports the save as failed, since it may not survive a power cut.
    return SyncDirectory(dir);
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// The line numbers of the file's fixed layout.
constexpr int kBookmarksTagLine = 53;

enum class Step {
    Ok,
    Damaged,  // the file ended where more lines must follow
    Failed,   // reading failed
};

// The settings file, one cleaned line at a time.
class SettingsLines {
public:
    // Opens `path`; false when it cannot be opened, with `error()` set.
    bool open(const std::string& path) {
        errno = 0;
        in_.emplace(LineReader::openFile(path));
        if (in_->isOpen()) {
            error_ = 0;
            return true;
        }
        error_ = errno != 0 ? errno : EIO;
        in_.reset();
        return false;
    }
    void close() { in_.reset(); }

    // True when no byte follows the line read last.
    bool atEnd() { return in_->atEnd(); }
    bool failed() const { return in_->failed(); }
    int error() const { return in_ ? in_->error() : error_; }

    // Reads the next line (empty at the end of the file).
    void read() {
        std::string_view raw;
        in_->next(raw);
        ++number_;
        // Copied: the reader's buffer moves when it looks past the line.
        line_.assign(cleanLine(raw, scratch_));
    }

    // Reads the next line of the fixed part, after which the file must go on.
    Step readFixed() {
        read();
        if (atEnd()) {
            return failed() ? Step::Failed : Step::Damaged;
        }
        return Step::Ok;
    }

    // The value of the line read last: what follows its first `keyLength`
    // characters, which are not compared.
    std::string_view value(std::size_t keyLength) const {
        std::string_view v = line_;
        return v.size() > keyLength ? v.substr(keyLength) : std::string_view();
    }
    const std::string& line() const { return line_; }
    int number() const { return number_; }

private:
    std::optional<LineReader> in_;
    int error_ = 0;
    int number_ = 0;
    std::string line_;
    std::string scratch_;
};

bool HasChar(std::string_view s, char c) {
    return s.find(c) != std::string_view::npos;
}

// Reads one font block (tag line and seven value lines) into `font`. A value
// that does not parse leaves its attribute as it is.
Step ReadFontSetting(SettingsLines& lines, WinFont& font) {
    Step step;
    if ((step = lines.readFixed()) != Step::Ok) {  // the tag line, not checked
        return step;
    }
    int number;

    if ((step = lines.readFixed()) != Step::Ok) {
        return step;
    }
    if (ParseWinInt(lines.value(5), number)) {  // "Size:"
        font.setSize(number);
    }

    if ((step = lines.readFixed()) != Step::Ok) {
        return step;
    }
    const std::string_view style = lines.value(6);  // "Style:"
    const bool b = HasChar(style, 'b'), i = HasChar(style, 'i');
    const bool u = HasChar(style, 'u'), s = HasChar(style, 's');
    if (b || i || u || s) {
        font.bold = b;
        font.italic = i;
        font.underline = u;
        font.strikeOut = s;
    }

    if ((step = lines.readFixed()) != Step::Ok) {
        return step;
    }
    if (ParseWinInt(lines.value(6), number)) {  // "Color:"
        font.color = number;
    }

    if ((step = lines.readFixed()) != Step::Ok) {
        return step;
    }
    const std::string_view pitch = lines.value(6);  // "Pitch:"
    if (HasChar(pitch, 'v')) {
        font.pitch = FontPitch::Variable;
    } else if (HasChar(pitch, 'f')) {
        font.pitch = FontPitch::Fixed;
    } else if (HasChar(pitch, 'd')) {
        font.pitch = FontPitch::Default;
    }

    if ((step = lines.readFixed()) != Step::Ok) {
        return step;
    }
    font.name.assign(lines.value(5));  // "Name:"

    if ((step = lines.readFixed()) != Step::Ok) {
        return step;
    }
    if (ParseWinInt(lines.value(7), number)) {  // "Height:", decides over the size
        font.height = number;
    }

    if ((step = lines.readFixed()) != Step::Ok) {
        return step;
    }
    if (ParseWinInt(lines.value(8), number) && number >= 0 && number <= 255) {  // "Charset:"
        font.charset = number;
    }
    return Step::Ok;
}

// Reads the bookmark captions that follow the "<bookmarks>" line, the
// separator first. Beyond the limit the rest of the file is ignored.
Step ReadBookmarks(SettingsLines& lines, SettingsTarget& target) {
    target.addBookmarkSeparator();
    int count = 0;
    for (;;) {
        if (lines.atEnd()) {
            return lines.failed() ? Step::Failed : Step::Ok;
        }
        if (count == kMaxBookmarks) {
            target.tooManyBookmarks();
            return Step::Ok;
        }
        lines.read();
        ++count;
        target.addBookmark(lines.line());
    }
}

class Loader {
public:
    Loader(const std::string& path, SettingsTarget& target) : path_(path), target_(target) {}

    LoadResult run() {
        if (!lines_.open(path_)) {
            if (!target_.resetSettings()) {
                return LoadResult::Stopped;
            }
            if (!lines_.open(path_)) {
                return readError();
            }
        }
        if (lines_.atEnd()) {
            if (lines_.failed()) {
                return readError();
            }
            lines_.close();
            if (!target_.resetSettings()) {
                return LoadResult::Stopped;
            }
            if (!lines_.open(path_)) {
                return readError();
            }
        }
        return readAll();
    }

private:
    LoadResult readError() {
        target_.reportReadError(lines_.error());
        lines_.close();
        return LoadResult::Stopped;
    }

    // The file ended early or could not be read further.
    LoadResult broken(Step step) {
        if (step == Step::Failed) {
            return readError();
        }
        return reset();
    }

    LoadResult reset() {
        lines_.close();
        return target_.resetSettings() ? LoadResult::Defaulted : LoadResult::Stopped;
    }

    // A bad value in the fixed part. The defaults are written at once, and that
    // save takes the bookmark menu as it stands: so the bookmark lines of the
    // damaged file are read in first, and the user keeps the bookmarks.
    LoadResult badValue() {
        while (lines_.number() < kBookmarksTagLine) {
            const Step step = lines_.readFixed();
            if (step == Step::Failed) {
                return readError();
            }
            if (step == Step::Damaged) {
                return reset();  // too short to hold a bookmark
            }
        }
        target_.clearBookmarks();
        if (ReadBookmarks(lines_, target_) == Step::Failed) {
            return readError();
        }
        return reset();
    }

    LoadResult readAll() {
        Step step;
        int number;
        bool normalState = true;  // the window is created in the normal state

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        const int width = ParseWinInt(lines_.value(4), number) && number >= kMinWindowWidth
                              ? number
                              : target_.currentWidth();  // "BWW:"

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        const int height = ParseWinInt(lines_.value(4), number) && number >= kMinWindowHeight
                               ? number
                               : target_.currentHeight();  // "BWH:"

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        const std::string_view state = lines_.value(4);  // "BWS:"
        if (state == "Nor" || state == "Min") {
            // A window saved minimised opens normal.
            normalState = true;
            target_.setWindowState(WindowState::Normal);
        } else if (state == "Max") {
            normalState = false;
            target_.setWindowState(WindowState::Maximized);
        }

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        const int splitter = ParseWinInt(lines_.value(3), number)
                                 ? number
                                 : target_.currentSplitterPosition();  // "SP:"

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        target_.setWordWrap(lines_.value(3) == "T");  // "WW:"

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        const std::string_view align = lines_.value(3);  // "TA:", only its first character
        if (align.empty()) {
            return badValue();
        }
        switch (align[0]) {
            case 'L':
                target_.setTextAlign(0);
                break;
            case 'C':
                target_.setTextAlign(1);
                break;
            case 'R':
                target_.setTextAlign(2);
                break;
            default:
                return badValue();
        }

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        if (!ParseWinInt(lines_.value(7), number)) {  // "SplSec:"
            return badValue();
        }
        target_.setSplashSeconds(number);

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        target_.setSortByNames(lines_.value(6) == "T");  // "NSort:"

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        if (!ParseWinInt(lines_.value(4), number)) {  // "LSN:"
            return badValue();
        }
        target_.setSelectedRow(number);

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        target_.setAdvancedMenus(lines_.value(5) == "T");  // "AdvM:"

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        target_.setFollowPlayer(lines_.value(3) == "T");  // "WM:"

        if ((step = lines_.readFixed()) != Step::Ok) {
            return broken(step);
        }
        target_.setLangFile(std::string(lines_.value(9)));  // "LangFile:"

        for (int which = 0; which < 4; ++which) {
            if ((step = ReadFontSetting(lines_, target_.pageFont(which))) != Step::Ok) {
                return broken(step);
            }
        }
        WinFont listFont;
        if ((step = ReadFontSetting(lines_, listFont)) != Step::Ok) {
            return broken(step);
        }
        target_.setSongListFont(listFont);

        lines_.read();  // "<bookmarks>", not checked
        target_.clearBookmarks();
        if (lines_.atEnd()) {
            if (lines_.failed()) {
                return readError();
            }
        } else if (ReadBookmarks(lines_, target_) == Step::Failed) {
            return readError();
        }
        lines_.close();

        target_.applyGeometry(normalState, width, height, splitter);
        return LoadResult::Loaded;
    }

    const std::string& path_;
    SettingsTarget& target_;
    SettingsLines lines_;
};

}  // namespace

LoadResult LoadSettings(const std::string& path, SettingsTarget& target) {
    return Loader(path, target).run();
}

}  // namespace cantrix
