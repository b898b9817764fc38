#include "core/library/textsdb.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace cantrix {

namespace {

// Opens a read: distinguishes a missing file and an empty one.
ReadResult startRead(LineReader& in) {
    if (!in.isOpen()) {
        return ReadResult::CannotOpen;
    }
    if (in.atEnd()) {
        return in.failed() ? FailureOf(in) : ReadResult::Empty;
    }
    return ReadResult::Ok;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace

LineReader OpenTextsFile(const std::string& path, std::size_t bufferBytes) {
    return LineReader::openFile(path, bufferBytes, kTextsLineCap);
}

ReadResult FailureOf(const LineReader& in) {
    return in.lineTooLong() ? ReadResult::LineTooLong : ReadResult::ReadError;
}

std::string LineTooLongMessage(std::string_view path, std::size_t lineCap) {
    std::string m = "The file ";
    m.append(path);
    m.append(" cannot be read: it has a line longer than ");
    m.append(std::to_string(lineCap));
    m.append(" bytes.");
    return m;
}

void StripLeadingSpaces(std::string& s) {
    std::size_t i = s.find_first_not_of(' ');
    if (i != std::string::npos && i > 0) {
        s.erase(0, i);
    }
}

namespace {

// Adds one title to the index. False for an empty title line, which ends the
// index, and when the index is full.
bool addTitle(std::string_view raw, TitleStore& titles, std::string& scratch) {
    std::string_view line = cleanLine(raw, scratch);
    if (line.empty()) {
        return false;
    }
    // Leading blanks go, unless the title is made of blanks only.
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string_view::npos) {
        line.remove_prefix(first);
    }
    return titles.append(line);
}

}  // namespace

ReadResult ReadTitleIndex(LineReader& in, TitleStore& out) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    TitleStore titles;
    std::string scratch;
    bool titleNext = false;  // a separator ended the previous block
    bool done = false;
    std::string_view block;
    while (!done && in.nextBlock(block)) {
        const SeparatorScanner scan(block);
        std::size_t pos = 0;
        if (titleNext) {
            titleNext = false;
            const std::size_t end = scan.lineEnd(0);
            if (!addTitle(block.substr(0, end), titles, scratch)) {
                break;
            }
            pos = end + 1;
        }
        while (pos < block.size()) {
            const std::size_t at = scan.find(pos);
            if (at == std::string_view::npos) {
                break;
            }
            const std::size_t titleStart = scan.nextLine(at);
            if (titleStart >= block.size()) {
                titleNext = true;  // the title is the first line of the next block
                break;
            }
            const std::size_t end = scan.lineEnd(titleStart);
            if (!addTitle(block.substr(titleStart, end - titleStart), titles, scratch)) {
                done = true;
                break;
            }
            pos = end + 1;
        }
    }
    // A separator as the file's last line leaves an empty title: the end.
    if (in.failed()) {
        return FailureOf(in);
    }
    titles.shrink();
    out = std::move(titles);
    return ReadResult::Ok;
}

bool AlbumLineMatches(std::string_view line, std::string_view value) {
    if (!startsWith(line, kAlbumPrefix)) {
        return false;
    }
    std::size_t at = line.find(value);
    if (at == std::string_view::npos) {
        return false;
    }
    std::size_t after = at + value.size();
    return line.size() == value.size() + kAlbumPrefix.size() ||
           (after < line.size() && line[after] == ',') || after == line.size();
}

void AddAlbumGroup(std::string_view value, const AlbumLines& lines, const TitleStore& titleIndex,
                   AlbumRows& list) {
    list.rows.push_back(AlbumRows::kHeader | static_cast<std::uint32_t>(list.headers.size()));
    list.headers.push_back(std::string(kAlbumPrefix).append(value));
    // Album lines repeat a lot: each distinct line is matched once.
    std::vector<char> matches(lines.distinct.size(), 0);
    for (const AlbumLines::Occurrence& o : lines.occurrences) {
        char& m = matches[o.line];
        if (m == 0) {
            m = AlbumLineMatches(lines.distinct[o.line], value) ? 1 : 2;
        }
        // A line before the first separator, or of a song the index does not
        // hold, belongs to no listed song. The title store's size keeps
        // song indices below kHeader.
        if (m == 1 && o.song >= 1 && o.song <= titleIndex.size()) {
            list.rows.push_back(static_cast<std::uint32_t>(o.song - 1));
        }
    }
}

ReadResult ReadAlbumOrder(LineReader& in, const TitleStore& titleIndex,
                          std::span<const std::string_view> groups, AlbumRows& out) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    AlbumLines lines;
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> indexOfLine;
    bool pending = false;  // the line read last is an album line
    std::size_t separators = 0;
    std::string scratch;
    std::string_view block;
    while (in.nextBlock(block)) {
        const SeparatorScanner scan(block);
        for (std::size_t pos = 0; pos < block.size();) {
            const std::size_t end = scan.lineEnd(pos);
            const std::string_view raw = block.substr(pos, end - pos);
            pos = end + 1;
            // The last line of the file is never examined: an album line
            // counts once another line follows it.
            pending = false;
            const char first = raw.empty() ? '\0' : raw[0];
            if ((first == '-' || first == '\r') && isSeparator(raw)) {
                ++separators;
                continue;
            }
            if (first != 'A' && first != '\r') {
                continue;
            }
            const std::string_view line = cleanLine(raw, scratch);
            if (!startsWith(line, kAlbumPrefix)) {
                continue;
            }
            auto it = indexOfLine.find(line);
            if (it == indexOfLine.end()) {
                lines.distinct.emplace_back(line);
                it = indexOfLine.emplace(std::string(line), lines.distinct.size() - 1).first;
            }
            lines.occurrences.push_back({separators, it->second});
            pending = true;
        }
    }
    if (pending) {
        lines.occurrences.pop_back();
    }
    if (in.failed()) {
        return FailureOf(in);
    }
    AlbumRows list;
    list.headers.reserve(groups.size());
    for (std::string_view value : groups) {
        AddAlbumGroup(value, lines, titleIndex, list);
    }
    out = std::move(list);
    return ReadResult::Ok;
}

ReadResult ReadAlbumOrder(LineReader& in, const TitleStore& titleIndex,
                          std::span<const std::string_view> groups,
                          std::vector<std::string>& entries) {
    AlbumRows rows;
    const ReadResult r = ReadAlbumOrder(in, titleIndex, groups, rows);
    if (r == ReadResult::Ok) {
        // The rows are shown over a copy of the index, which they outlive.
        const auto titles = std::make_shared<const TitleStore>(titleIndex);
        entries = SongListEntries(titles, std::move(rows)).toVector();
    }
    return r;
}

ReadResult ReadSongRecord(LineReader& in, int songNumber, std::vector<std::string>& record) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    std::vector<std::string> lines;
    std::string scratch;
    if (songNumber <= 0) {
        // Compared after every line, 0 matches before the first separator.
        std::string_view raw;
        long long separators = 0;
        while (in.next(raw)) {
            if (isSeparator(raw)) {
                ++separators;
            }
            if (separators == songNumber) {
                while (in.next(raw) && !isSeparator(raw)) {
                    lines.emplace_back(cleanLine(raw, scratch));
                }
                break;
            }
        }
    } else {
        // Separators are counted by the scanner; the record's lines are then
        // taken one by one up to the next separator.
        const auto wanted = static_cast<std::size_t>(songNumber);
        std::size_t separators = 0;
        bool collecting = false;
        bool done = false;
        std::string_view block;
        while (!done && in.nextBlock(block)) {
            const SeparatorScanner scan(block);
            std::size_t pos = 0;
            while (!collecting && pos < block.size()) {
                const std::size_t at = scan.find(pos);
                if (at == std::string_view::npos) {
                    pos = block.size();
                    break;
                }
                pos = scan.nextLine(at);
                collecting = ++separators == wanted;
            }
            while (collecting && pos < block.size()) {
                const std::size_t end = scan.lineEnd(pos);
                const std::string_view raw = block.substr(pos, end - pos);
                pos = end + 1;
                if (isSeparator(raw)) {
                    done = true;
                    break;
                }
                lines.emplace_back(cleanLine(raw, scratch));
            }
        }
    }
    if (in.failed()) {
        return FailureOf(in);
    }
    record = std::move(lines);
    return ReadResult::Ok;
}

bool IsAlbumHeader(std::string_view entry) {
    return startsWith(entry, "Album:");
}

namespace {
std::string_view withoutIndent(std::string_view entry) {
    return entry.size() > kAlbumEntryIndent.size() ? entry.substr(kAlbumEntryIndent.size())
                                                   : std::string_view();
}
}  // namespace

int SongNumberOfRow(bool byNames, const SongListEntries& entries, int row,
                    const TitleStore& titleIndex) {
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) {
        return 0;
    }
    if (byNames) {
        return row < INT_MAX ? row + 1 : 0;
    }
    std::string scratch;
    const std::size_t i =
        titleIndex.find(withoutIndent(entries.view(static_cast<std::size_t>(row), scratch)));
    return i != std::string_view::npos && i < INT_MAX ? static_cast<int>(i) + 1 : 0;
}

int RowOfSong(bool byNames, const SongListEntries& entries, int songNumber,
              const TitleStore& titleIndex) {
    if (byNames) {
        return songNumber >= 1 && static_cast<std::size_t>(songNumber) <= entries.size()
                   ? songNumber - 1
                   : -1;
    }
    if (songNumber < 1 || static_cast<std::size_t>(songNumber) > titleIndex.size()) {
        return -1;
    }
    const std::string_view title = titleIndex[static_cast<std::size_t>(songNumber) - 1];
    std::string scratch;
    const std::size_t rows = std::min<std::size_t>(entries.size(), INT_MAX);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string_view e = entries.view(row, scratch);
        if (e.size() == title.size() + kAlbumEntryIndent.size() && withoutIndent(e) == title) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

std::vector<std::string> CollectAlbumSongs(const SongListEntries& entries, int headerRow) {
    std::vector<std::string> songs;
    if (headerRow < -1) {
        return songs;
    }
    std::string scratch;
    for (std::size_t row = static_cast<std::size_t>(headerRow) + 1; row < entries.size(); ++row) {
        const std::string_view e = entries.view(row, scratch);
        if (IsAlbumHeader(e)) {
            break;
        }
        songs.emplace_back(e);
    }
    return songs;
}

}  // namespace cantrix
