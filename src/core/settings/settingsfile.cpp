#include "core/settings/settingsfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/io/linereader.h"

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
// Reading

bool ParsedSettings::has(SettingsFinding::Kind kind) const {
    return find(kind) != nullptr;
}

const SettingsFinding* ParsedSettings::find(SettingsFinding::Kind kind) const {
    for (const SettingsFinding& f : findings) {
        if (f.kind == kind) {
            return &f;
        }
    }
    return nullptr;
}

bool ParsedSettings::complete() const {
    return linesTaken == kSongListFontEnd;
}

namespace {

using Kind = SettingsFinding::Kind;

constexpr std::string_view kBookmarksTag = "<bookmarks>";
// Lines kept for reading by position: the fixed part, the tag line, and one
// line more than the bookmarks that can be loaded.
constexpr int kPositionalLines = kBookmarksTagLine + kMaxBookmarks + 1;

// A written settings file has about 150 lines; a search for "<bookmarks>"
// gives up after this many.
constexpr int kMaxScannedLines = 1'000'000;

// One line as kept for reading: its text with every CR dropped, or nothing
// when it was too long to keep.
using KeptLine = std::optional<std::string>;

// The lines of the file that a reading can use. Lines 1 to kPositionalLines
// are kept by number. The first "<bookmarks>" line is remembered, and the
// kMaxBookmarks + 1 lines after it are kept too, wherever it stands. Reading
// stops once those are in.
struct CollectedLines {
    std::vector<KeptLine> head;  // lines 1 .. head.size()
    int tag = 0;                 // the first "<bookmarks>" line, 0 for none
    std::vector<KeptLine> tail;  // lines after `tag` when they are not in `head`
    int total = 0;               // lines seen (all of them unless reading stopped early)
    int readError = 0;           // errno of a failed read

    const KeptLine* line(int n) const {
        if (n >= 1 && n <= static_cast<int>(head.size())) {
            return &head[static_cast<std::size_t>(n - 1)];
        }
        const int first = tag + 1;
        if (tag > 0 && n >= first && n - first < static_cast<int>(tail.size()) &&
            first > static_cast<int>(head.size())) {
            return &tail[static_cast<std::size_t>(n - first)];
        }
        return nullptr;
    }
};

CollectedLines Collect(LineReader& in, std::size_t maxLineBytes) {
    CollectedLines c;
    std::string scratch;
    std::string_view raw;
    while (in.next(raw)) {
        const int n = ++c.total;
        KeptLine kept;
        const std::size_t length = raw.size() - (raw.ends_with('\r') ? 1 : 0);  // without CR LF
        if (length <= maxLineBytes) {
            kept.emplace(cleanLine(raw, scratch));
        }
        const bool isTag = kept && *kept == kBookmarksTag;
        const int keepUntil = std::max(kPositionalLines, c.tag > 0 ? c.tag + kMaxBookmarks + 1 : 0);
        if (n <= keepUntil && n == static_cast<int>(c.head.size()) + 1) {
            c.head.push_back(std::move(kept));
        } else if (c.tag > 0 && c.tail.size() < kMaxBookmarks + 1 &&
                   c.tag + 1 > static_cast<int>(c.head.size())) {
            c.tail.push_back(std::move(kept));
        }
        if (isTag && c.tag == 0) {
            c.tag = n;
        }
        if (c.tag > 0 && n >= c.tag + kMaxBookmarks + 1 && n >= kPositionalLines) {
            break;  // nothing further can be used
        }
        if (n == kMaxScannedLines) {
            break;  // no settings file is that long; the count stays far from overflow
        }
    }
    if (in.failed()) {
        c.readError = in.error();
    }
    return c;
}

bool HasChar(std::string_view s, char c) {
    return s.find(c) != std::string_view::npos;
}

// The value of a line: what follows its first `keyLength` characters, which
// are not compared.
std::string_view Value(const std::string& line, std::size_t keyLength) {
    return line.size() > keyLength ? std::string_view(line).substr(keyLength) : std::string_view();
}

// One value line of a font block (tag line + 1 .. + 7) into `font`. A value
// that does not parse leaves its attribute as it is.
void ReadFontLine(int index, const std::string& line, WinFont& font) {
    int number;
    switch (index) {
        case 1:  // "Size:"
            if (ParseWinInt(Value(line, 5), number)) {
                font.setSize(number);
            }
            break;
        case 2: {  // "Style:", letters anywhere
            const std::string_view style = Value(line, 6);
            const bool b = HasChar(style, 'b'), i = HasChar(style, 'i');
            const bool u = HasChar(style, 'u'), s = HasChar(style, 's');
            if (b || i || u || s) {
                font.bold = b;
                font.italic = i;
                font.underline = u;
                font.strikeOut = s;
            }
            break;
        }
        case 3:  // "Color:"
            if (ParseWinInt(Value(line, 6), number)) {
                font.color = number;
            }
            break;
        case 4: {  // "Pitch:", v over f over d
            const std::string_view pitch = Value(line, 6);
            if (HasChar(pitch, 'v')) {
                font.pitch = FontPitch::Variable;
            } else if (HasChar(pitch, 'f')) {
                font.pitch = FontPitch::Fixed;
            } else if (HasChar(pitch, 'd')) {
                font.pitch = FontPitch::Default;
            }
            break;
        }
        case 5:  // "Name:", blanks included
            font.name.assign(Value(line, 5));
            break;
        case 6:  // "Height:", decides over the size
            if (ParseWinInt(Value(line, 7), number)) {
                font.height = number;
            }
            break;
        case 7:  // "Charset:"
            if (ParseWinInt(Value(line, 8), number) && number >= 0 && number <= 255) {
                font.charset = number;
            }
            break;
        default:  // the tag line, not checked
            break;
    }
}

// Reads fixed-part line `n` into `p`. False when its value makes the file
// damaged.
bool ReadFixedLine(int n, const std::string& line, const SettingsSnapshot& current,
                   WinFont& listFont, ParsedSettings& p) {
    SettingsSnapshot& v = p.values;
    int number;
    switch (n) {
        case kWidthLine:  // "BWW:", the current width when too small or not a number
            v.width = ParseWinInt(Value(line, 4), number) && number >= kMinWindowWidth
                          ? number
                          : current.width;
            return true;
        case kHeightLine:  // "BWH:"
            v.height = ParseWinInt(Value(line, 4), number) && number >= kMinWindowHeight
                           ? number
                           : current.height;
            return true;
        case kStateLine: {  // "BWS:"; a window saved minimised opens normal
            const std::string_view state = Value(line, 4);
            if (state == "Nor" || state == "Min") {
                v.state = WindowState::Normal;
                p.stateRead = true;
            } else if (state == "Max") {
                v.state = WindowState::Maximized;
                p.stateRead = true;
            }
            return true;
        }
        case kSplitterLine:  // "SP:"
            v.splitterPosition =
                ParseWinInt(Value(line, 3), number) ? number : current.splitterPosition;
            return true;
        case kWordWrapLine:  // "WW:"
            v.wordWrap = Value(line, 3) == "T";
            return true;
        case kTextAlignLine: {  // "TA:", only its first character
            const std::string_view align = Value(line, 3);
            if (align.empty()) {
                return false;
            }
            switch (align[0]) {
                case 'L':
                    v.textAlign = 0;
                    return true;
                case 'C':
                    v.textAlign = 1;
                    return true;
                case 'R':
                    v.textAlign = 2;
                    return true;
                default:
                    return false;
            }
        }
        case kSplashLine:  // "SplSec:", taken as it is
            if (!ParseWinInt(Value(line, 7), number)) {
                return false;
            }
            v.splashSeconds = number;
            return true;
        case kSortLine:  // "NSort:"
            v.sortByNames = Value(line, 6) == "T";
            return true;
        case kSelectedRowLine:  // "LSN:"
            if (!ParseWinInt(Value(line, 4), number)) {
                return false;
            }
            v.selectedRow = number;
            return true;
        case kAdvancedMenusLine:  // "AdvM:"
            v.advancedMenus = Value(line, 5) == "T";
            return true;
        case kFollowPlayerLine:  // "WM:"
            v.followPlayer = Value(line, 3) == "T";
            return true;
        case kLangFileLine:  // "LangFile:", from the tenth character on
            v.langFile.assign(Value(line, 9));
            return true;
        default:
            break;
    }
    // The five font blocks.
    const int block = (n - kLangFileLine - 1) / kFontBlockLines;
    const int index = (n - kLangFileLine - 1) % kFontBlockLines;
    WinFont* fonts[] = {&v.captionFont, &v.authorsFont, &v.albumFont, &v.textFont, &listFont};
    ReadFontLine(index, line, *fonts[block]);
    return true;
}

ParsedSettings Parse(LineReader& in, const SettingsSnapshot& current, std::size_t maxLineBytes) {
    ParsedSettings p;
    p.values = current;
    p.values.bookmarks.clear();
    const CollectedLines c = Collect(in, maxLineBytes);
    if (c.total == 0 && c.readError == 0) {
        p.findings.push_back({Kind::Empty, 1, 0});
    }

    // The fixed part: each line is taken once the next one is known to exist.
    WinFont listFont;
    bool damaged = false;
    for (int n = 1; n <= kSongListFontEnd; ++n) {
        if (n >= c.total) {
            if (c.readError != 0) {
                p.findings.push_back({Kind::ReadError, c.total + 1, c.readError});
            } else if (c.total > 0) {
                p.findings.push_back({Kind::Damaged, c.total + 1, 0});
            }
            damaged = true;
            break;
        }
        const KeptLine& line = *c.line(n);
        if (!line) {
            p.findings.push_back({Kind::LineTooLong, n, 0});
            p.findings.push_back({Kind::Damaged, n, 0});
            damaged = true;
            break;
        }
        if (!ReadFixedLine(n, *line, current, listFont, p)) {
            p.findings.push_back({Kind::Damaged, n, 0});
            damaged = true;
            break;
        }
        p.linesTaken = n;
    }
    if (!damaged) {
        p.values.songListFont = listFont;
    }

    // The bookmarks: exactly the lines after the "<bookmarks>" line. A
    // complete file that lacks it has them after line 53, whatever that says.
    int first = 0;
    if (c.tag > 0) {
        first = c.tag + 1;
    } else if (!damaged) {
        first = kBookmarksTagLine + 1;
    }
    if (first > 0) {
        p.bookmarksRead = true;
        bool reportedLong = p.has(Kind::LineTooLong);
        for (int n = first; n <= c.total; ++n) {
            const KeptLine* line = c.line(n);
            if (line == nullptr) {
                break;  // beyond what was kept: only lines past the limit
            }
            if (n - first == kMaxBookmarks) {
                p.findings.push_back({Kind::TooManyBookmarks, n, 0});
                break;
            }
            if (!*line) {
                if (!reportedLong) {
                    p.findings.push_back({Kind::LineTooLong, n, 0});
                    reportedLong = true;
                }
                continue;
            }
            p.values.bookmarks.push_back(**line);
        }
        if (!damaged && c.readError != 0) {
            p.findings.push_back({Kind::ReadError, c.total + 1, c.readError});
        }
    }
    return p;
}

}  // namespace

ParsedSettings ParseSettings(std::string_view bytes, const SettingsSnapshot& current,
                             std::size_t maxLineBytes) {
    LineReader in = LineReader::fromBytes(bytes);
    return Parse(in, current, maxLineBytes);
}

ParsedSettings ReadSettingsFile(const std::string& path, const SettingsSnapshot& current) {
    errno = 0;
    LineReader in = LineReader::openFile(path);
    if (!in.isOpen()) {
        ParsedSettings p;
        p.values = current;
        p.findings.push_back({Kind::CannotOpen, 0, errno != 0 ? errno : EIO});
        return p;
    }
    return Parse(in, current, kMaxSettingsLineBytes);
}

// ---------------------------------------------------------------------------
// Applying

LoadResult ApplySettings(const ParsedSettings& read, SettingsTarget& target) {
    if (const SettingsFinding* f = read.find(Kind::CannotOpen)) {
        target.reportReadError(f->error);
        return LoadResult::Stopped;
    }
    const SettingsSnapshot& v = read.values;
    const int taken = read.linesTaken;
    if (taken >= kStateLine && read.stateRead) {
        target.setWindowState(v.state);
    }
    if (taken >= kWordWrapLine) {
        target.setWordWrap(v.wordWrap);
    }
    if (taken >= kTextAlignLine) {
        target.setTextAlign(v.textAlign);
    }
    if (taken >= kSplashLine) {
        target.setSplashSeconds(v.splashSeconds);
    }
    if (taken >= kSortLine) {
        target.setSortByNames(v.sortByNames);
    }
    if (taken >= kSelectedRowLine) {
        target.setSelectedRow(v.selectedRow);
    }
    if (taken >= kAdvancedMenusLine) {
        target.setAdvancedMenus(v.advancedMenus);
    }
    if (taken >= kFollowPlayerLine) {
        target.setFollowPlayer(v.followPlayer);
    }
    if (taken >= kLangFileLine) {
        target.setLangFile(v.langFile);
    }
    const WinFont* pageFonts[] = {&v.captionFont, &v.authorsFont, &v.albumFont, &v.textFont};
    for (int which = 0; which < 4; ++which) {
        if (taken >= kCaptionFontEnd + which * kFontBlockLines) {
            target.setPageFont(which, *pageFonts[which]);
        }
    }
    if (read.complete()) {
        target.setSongListFont(v.songListFont);
    }
    // The bookmarks come before any rewrite with the defaults, which saves
    // the menu as it then stands: a damaged file keeps its bookmarks.
    if (read.bookmarksRead) {
        target.setBookmarks(v.bookmarks);
    }
    if (read.has(Kind::TooManyBookmarks)) {
        target.tooManyBookmarks();
    }
    if (const SettingsFinding* f = read.find(Kind::LineTooLong)) {
        target.lineTooLong(f->line);
    }
    if (const SettingsFinding* f = read.find(Kind::ReadError)) {
        target.reportReadError(f->error);
        return LoadResult::Stopped;
    }
    if (!read.complete()) {
        return target.resetSettings() ? LoadResult::Defaulted : LoadResult::Stopped;
    }
    // The window is created in the normal state; only "Max" changes that.
    const bool normalState = !read.stateRead || v.state != WindowState::Maximized;
    target.applyGeometry(normalState, v.width, v.height, v.splitterPosition);
    return LoadResult::Loaded;
}

LoadResult LoadSettings(const std::string& path, SettingsTarget& target) {
    ParsedSettings read = ReadSettingsFile(path, target.current());
    if (read.has(Kind::CannotOpen) || read.has(Kind::Empty)) {
        if (!target.resetSettings()) {
            return LoadResult::Stopped;
        }
        read = ReadSettingsFile(path, target.current());
    }
    return ApplySettings(read, target);
}

}  // namespace cantrix
