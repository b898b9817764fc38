/*
 * Builds the content of a song info window from a list entry. ComputeSongInfo takes the title out
 * of the entry, turns it into a song number through the title index, and has ReadSongInfoLines
 * count separators in the database up to that record; album headers and an empty selection skip
 * the file.
 */
#include "core/companions/songinfo.h"

namespace cantrix {

std::string SongInfoTitle(std::string_view entry) {
    const std::size_t blank = entry.find(' ');
    std::string title(blank == std::string_view::npos ? entry : entry.substr(blank));
    StripLeadingSpaces(title);
    return title;
}

int SongInfoSongNumber(std::string_view title, const TitleStore& titleIndex) {
    std::size_t found = 0;
    for (std::size_t i = 0; i < titleIndex.size(); ++i) {
        if (titleIndex[i] == title) {
            // No break here, so a later equal title overwrites an earlier one.
            found = i;
        }
    }
    return static_cast<int>(found) + 1;
}

SongInfoLines ReadSongInfoLines(LineReader& in, int songNumber) {
    SongInfoLines out;
    if (!in.isOpen()) {
        out.result = ReadResult::CannotOpen;
        return out;
    }
    if (in.atEnd()) {
        out.result = in.failed() ? ReadResult::ReadError : ReadResult::Empty;
        out.error = in.error();
        return out;
    }
    std::string scratch;
    std::string_view raw;
    int separators = 0;
    while (in.next(raw)) {
        out.lastLine = cleanLine(raw, scratch);
        if (!isSeparator(raw)) {
            continue;
        }
        // A number above the count of separators, or below 1, never matches: the file is read to
        // its end, lines stays empty and lastLine is the file's last line.
        if (++separators != songNumber) {
            continue;
        }
        // Title, authors and album line; a separator ends the record early.
        for (int k = 0; k < 3 && in.next(raw); ++k) {
            // Set before the separator test, so a record cut short hands the separator on as its
            // last line.
            out.lastLine = cleanLine(raw, scratch);
            if (isSeparator(raw)) {
                break;
            }
            if (k > 0) {
                out.lines.push_back('\r');
            }
            out.lines.append(out.lastLine);
        }
        break;
    }
    // The loops also end on a read error, so a partly read record is dropped here.
    if (in.failed()) {
        out.result = ReadResult::ReadError;
        out.error = in.error();
        out.lines.clear();
    }
    return out;
}

SongInfoView ComputeSongInfo(const std::optional<std::string_view>& entry,
                             const TitleStore& titleIndex, const std::string& textsPath) {
    SongInfoView view;
    if (!entry) {
        view.albumLine = std::string();
        return view;
    }
    if (IsAlbumHeader(*entry)) {
        view.title = std::string(entry->substr(6));
        view.albumLine = std::string(*entry);
        return view;
    }
    view.title = SongInfoTitle(*entry);
    const int song = SongInfoSongNumber(view.title, titleIndex);
    LineReader in = LineReader::openFile(textsPath);
    SongInfoLines read = ReadSongInfoLines(in, song);
    view.result = read.result;
    view.error = read.error;
    if (read.result == ReadResult::Ok) {
        view.lines = std::move(read.lines);
        view.albumLine = std::move(read.lastLine);
    }
    return view;
}

}  // namespace cantrix
