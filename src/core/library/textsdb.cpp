#include "library/textsdb.h"

#include <charconv>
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
        return in.failed() ? ReadResult::ReadError : ReadResult::Empty;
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

void StripLeadingSpaces(std::string& s) {
    std::size_t i = s.find_first_not_of(' ');
    if (i != std::string::npos && i > 0) {
        s.erase(0, i);
    }
}

namespace {

// Adds one title to the index and its numbered entry to the list. False for an
// empty title line, which ends the index.
bool addTitle(std::string_view raw, TitleList& list, std::string& scratch) {
    std::string_view line = cleanLine(raw, scratch);
    if (line.empty()) {
        return false;
    }
    std::string title(line);
    StripLeadingSpaces(title);
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, list.titles.size() + 1);
    std::string entry;
    entry.reserve(static_cast<std::size_t>(end - digits) + 2 + title.size());
    entry.append(digits, end).append(") ").append(title);
    list.entries.push_back(std::move(entry));
    list.titles.push_back(std::move(title));
    return true;
}

// The end of the line that starts at `from` (the position of its LF, or the
// end of the block).
std::size_t lineEnd(std::string_view block, std::size_t from) {
    const void* lf = std::memchr(block.data() + from, '\n', block.size() - from);
    return lf == nullptr ? block.size()
                         : static_cast<std::size_t>(static_cast<const char*>(lf) - block.data());
}

// Whether the hyphen at `at` makes up a separator line: nothing but CRs
// around it up to the line's start and end.
bool separatorAt(std::string_view block, std::size_t at) {
    std::size_t b = at;
    while (b > 0 && block[b - 1] == '\r') {
        --b;
    }
    if (b > 0 && block[b - 1] != '\n') {
        return false;
    }
    std::size_t e = at + 1;
    while (e < block.size() && block[e] == '\r') {
        ++e;
    }
    return e == block.size() || block[e] == '\n';
}

}  // namespace

// Separator lines are found by looking for hyphens, which are far rarer than
// line ends, so that the lines between titles cost next to nothing. Blocks
// always start at a line start.
ReadResult ReadTitleIndex(LineReader& in, TitleList& out) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    TitleList list;
    std::string scratch;
    bool titleNext = false;  // a separator ended the previous block
    bool done = false;
    std::string_view block;
    while (!done && in.nextBlock(block)) {
        std::size_t pos = 0;
        if (titleNext) {
            titleNext = false;
            const std::size_t end = lineEnd(block, 0);
            if (!addTitle(block.substr(0, end), list, scratch)) {
                done = true;
                break;
            }
            pos = end + 1;
        }
        while (pos < block.size()) {
            const void* hyphen = std::memchr(block.data() + pos, '-', block.size() - pos);
            if (hyphen == nullptr) {
                break;
            }
            const auto at =
                static_cast<std::size_t>(static_cast<const char*>(hyphen) - block.data());
            if (!separatorAt(block, at)) {
                pos = at + 1;
                continue;
            }
            const std::size_t titleStart = lineEnd(block, at) + 1;
            if (titleStart >= block.size()) {
                titleNext = true;  // the title is the first line of the next block
                break;
            }
            const std::size_t end = lineEnd(block, titleStart);
            if (!addTitle(block.substr(titleStart, end - titleStart), list, scratch)) {
                done = true;
                break;
            }
            pos = end + 1;
        }
    }
    // A separator as the file's last line leaves an empty title: the end.
    if (in.failed()) {
        return ReadResult::ReadError;
    }
    out = std::move(list);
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

void AddAlbumGroup(std::string_view value, const AlbumLines& lines,
                   const std::vector<std::string>& titleIndex, std::vector<std::string>& list) {
    list.push_back(std::string(kAlbumPrefix).append(value));
    // Album lines repeat a lot: each distinct line is matched once.
    std::vector<char> matches(lines.distinct.size(), 0);
    for (const AlbumLines::Occurrence& o : lines.occurrences) {
        char& m = matches[static_cast<std::size_t>(o.line)];
        if (m == 0) {
            m = AlbumLineMatches(lines.distinct[static_cast<std::size_t>(o.line)], value) ? 1 : 2;
        }
        // A line before the first separator, or of a song the index does not
        // hold, belongs to no listed song.
        if (m == 1 && o.song >= 1 && static_cast<std::size_t>(o.song) <= titleIndex.size()) {
            list.push_back(std::string(kAlbumEntryIndent)
                               .append(titleIndex[static_cast<std::size_t>(o.song) - 1]));
        }
    }
}

ReadResult ReadAlbumOrder(LineReader& in, const std::vector<std::string>& titleIndex,
                          std::span<const std::string_view> groups,
                          std::vector<std::string>& entries) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    AlbumLines lines;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> indexOfLine;
    bool pending = false;  // the line read last is an album line
    int separators = 0;
    std::string scratch;
    std::string_view block;
    while (in.nextBlock(block)) {
        for (std::size_t pos = 0; pos < block.size();) {
            const std::size_t end = lineEnd(block, pos);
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
                it = indexOfLine
                         .emplace(std::string(line), static_cast<int>(lines.distinct.size()) - 1)
                         .first;
            }
            lines.occurrences.push_back({separators, it->second});
            pending = true;
        }
    }
    if (pending) {
        lines.occurrences.pop_back();
    }
    if (in.failed()) {
        return ReadResult::ReadError;
    }
    std::vector<std::string> list;
    for (std::string_view value : groups) {
        AddAlbumGroup(value, lines, titleIndex, list);
    }
    entries = std::move(list);
    return ReadResult::Ok;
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
        int separators = 0;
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
        // Separators are counted by looking for hyphens; the record's lines
        // are then taken one by one up to the next separator.
        int separators = 0;
        bool collecting = false;
        bool done = false;
        std::string_view block;
        while (!done && in.nextBlock(block)) {
            std::size_t pos = 0;
            while (!collecting && pos < block.size()) {
                const void* hyphen = std::memchr(block.data() + pos, '-', block.size() - pos);
                if (hyphen == nullptr) {
                    pos = block.size();
                    break;
                }
                const auto at =
                    static_cast<std::size_t>(static_cast<const char*>(hyphen) - block.data());
                pos = at + 1;
                if (separatorAt(block, at)) {
                    pos = lineEnd(block, at) + 1;
                    collecting = ++separators == songNumber;
                }
            }
            while (collecting && pos < block.size()) {
                const std::size_t end = lineEnd(block, pos);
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
        return ReadResult::ReadError;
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

int SongNumberOfRow(bool byNames, const std::vector<std::string>& entries, int row,
                    const std::vector<std::string>& titleIndex) {
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) {
        return 0;
    }
    if (byNames) {
        return row + 1;
    }
    std::string_view title = withoutIndent(entries[static_cast<std::size_t>(row)]);
    for (std::size_t i = 0; i < titleIndex.size(); ++i) {
        if (titleIndex[i] == title) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

int RowOfSong(bool byNames, const std::vector<std::string>& entries, int songNumber,
              const std::vector<std::string>& titleIndex) {
    if (byNames) {
        return songNumber >= 1 && static_cast<std::size_t>(songNumber) <= entries.size()
                   ? songNumber - 1
                   : -1;
    }
    if (songNumber < 1 || static_cast<std::size_t>(songNumber) > titleIndex.size()) {
        return -1;
    }
    const std::string& title = titleIndex[static_cast<std::size_t>(songNumber) - 1];
    for (std::size_t row = 0; row < entries.size(); ++row) {
        const std::string& e = entries[row];
        if (e.size() == title.size() + kAlbumEntryIndent.size() && withoutIndent(e) == title) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

std::vector<std::string> CollectAlbumSongs(const std::vector<std::string>& entries, int headerRow) {
    std::vector<std::string> songs;
    if (headerRow < -1) {
        return songs;
    }
    for (std::size_t row = static_cast<std::size_t>(headerRow + 1); row < entries.size(); ++row) {
        if (IsAlbumHeader(entries[row])) {
            break;
        }
        songs.push_back(entries[row]);
    }
    return songs;
}

}  // namespace cantrix
