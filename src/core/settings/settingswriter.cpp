// Writing the settings file: its lines, and saving them so that a crash
// never leaves the file half written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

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

}  // namespace cantrix
