// Writing the settings file: its lines, and saving them so that a crash
// never leaves the file half written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/io/filewriter.h"
#include "core/settings/settingsfile.h"

namespace cantrix {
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

}  // namespace

bool CanSaveSettingsFile(const std::string& path) {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    const std::string dir = FolderOf(path);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        !MayWrite(dir, st.st_mode, W_OK | X_OK)) {
        return false;
    }
    if (::stat(path.c_str(), &st) == 0) {
        if (!MayWrite(path, st.st_mode, W_OK)) {
            return false;
        }
    } else if (errno != ENOENT) {
        return false;
    }
    return true;
}

bool SaveSettingsFile(const std::string& path, std::string_view bytes) {
    if (!CanSaveSettingsFile(path)) {
        return false;
    }
    // A failed sync of the folder after the new file took its place still
    // counts as a failure: the file may not survive a power cut.
    return WriteWholeFile(path, bytes, TemporaryName::Fixed) == 0;
}

}  // namespace cantrix
