#include "core/library/textsdb.h"

#include "core/io/linestarts.h"

#include <algorithm>
#include <climits>
#include <cstring>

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

// When the line whose first byte other than CR is the hyphen at `hyphen` is a
// separator (nothing but CRs follow the hyphen), the end of that line (its
// LF, or the block's end); else npos.
std::size_t separatorEndAt(std::string_view block, std::size_t hyphen) {
    std::size_t end = hyphen + 1;
    while (end < block.size() && block[end] == '\r') {
        ++end;
    }
    return end == block.size() || block[end] == '\n' ? end : std::string_view::npos;
}

// The titles of a file as a walk over its separator lines, block by block,
// finds them: the line after each separator is a title, and the separator
// lines among the titles themselves are passed over.
class TitleWalk {
public:
    explicit TitleWalk(TitleStore& titles) : titles_(titles) {}

    // False once the index has ended: at an empty title line, or when the
    // store is full.
    bool going() const { return going_; }
    // Begins `block`, the next block of the file.
    void startBlock(std::string_view block) {
        pos_ = 0;
        if (titleNext_ && going_) {
            // A separator ended the block before: its title starts this one.
            titleNext_ = false;
            addTitleAt(block, 0);
        }
    }
    // Whether the separator line whose first byte other than CR is at
    // `first` may be one before a title: it is no title line itself.
    bool wants(std::size_t first) const { return going_ && first >= pos_; }
    // A separator line that `wants` took, ending at `separatorEnd` (its LF,
    // or the block's end): the title after it.
    void separator(std::string_view block, std::size_t separatorEnd) {
        const std::size_t titleStart = separatorEnd + 1;
        if (titleStart >= block.size()) {
            titleNext_ = true;  // the title is the first line of the next block
        } else {
            addTitleAt(block, titleStart);
        }
    }

private:
    // Adds the title on the line of `block` that starts at `at`, and passes
    // over that line. An empty title line ends the index.
    void addTitleAt(std::string_view block, std::size_t at) {
        std::size_t end = 0;
        std::string_view line = cleanLineAt(block, at, end, scratch_);
        if (line.empty()) {
            going_ = false;
            return;
        }
        // Leading blanks go, unless the title is made of blanks only.
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string_view::npos) {
            line.remove_prefix(first);
        }
        going_ = titles_.append(line);
        pos_ = end + 1;
    }

    TitleStore& titles_;
    std::string scratch_;
    std::size_t pos_ = 0;     // the first byte of the block not yet read as a title
    bool titleNext_ = false;  // a separator ended the block before
    bool going_ = true;
};

// A store for the titles of the file `in` reads, with room for them kept.
TitleStore titleStoreFor(const LineReader& in) {
    TitleStore titles;
    // Titles are a small part of a lyrics database (a twentieth of the
    // bundled one): room for a sixteenth is kept from the start, and what
    // is left over goes once the index is read.
    titles.reserveBytes(in.sizeHint() / 16);
    return titles;
}

}  // namespace

ReadResult ReadTitleIndex(LineReader& in, TitleStore& out) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    TitleStore titles = titleStoreFor(in);
    TitleWalk walk(titles);
    // Only the lines that may be separators are looked at: once their CRs
    // are dropped they start with '-', a byte that lyrics seldom hold.
    static const LineStartFinder finder("-", LineStartFinder::Frequency::RareInLines);
    LineStartFinder::Marks marks;
    std::string_view block;
    while (walk.going() && in.nextBlock(block)) {
        walk.startBlock(block);
        if (!walk.going()) {
            break;
        }
        finder.find(block, marks);
        LineStartFinder::forEach(block, marks, [&](std::size_t first) {
            if (!walk.wants(first)) {
                return true;  // a title that starts with '-'
            }
            const std::size_t separatorEnd = separatorEndAt(block, first);
            if (separatorEnd != std::string_view::npos) {
                walk.separator(block, separatorEnd);
            }
            return walk.going();
        });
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

void AddAlbumGroup(std::string_view value, std::span<const std::uint32_t> songs, AlbumRows& list) {
    list.rows.push_back(AlbumRows::kHeader | static_cast<std::uint32_t>(list.headers.size()));
    list.headers.push_back(std::string(kAlbumPrefix).append(value));
    list.rows.insert(list.rows.end(), songs.begin(), songs.end());
}

namespace {

// The album order as it is read: each distinct album line is kept once
// with the groups it matches (album lines repeat a lot, and each distinct
// one is matched against the groups once), and every album line puts its
// song into those groups' lists at once.
class AlbumGroups {
public:
    explicit AlbumGroups(std::span<const std::string_view> groups)
        : groups_(groups), songsOf_(groups.size()) {}

    // An album line of song `song` (the number of separators before it).
    // It counts once the next line has been read (the last line of the file
    // is never examined): `confirm` before the next one comes.
    void add(std::string_view line, std::size_t song) {
        confirm();
        held_ = idOf(line);
        heldSong_ = song;
    }
    // The album line added last counts.
    void confirm() {
        // A line before the first separator belongs to no song, and one
        // past the most a title store takes to none it lists (which keeps
        // song indices below kHeader).
        if (held_ != kNone && heldSong_ >= 1 && heldSong_ <= TitleStore::kMaxTitles) {
            for (std::size_t m = firstMatch_[held_]; m < firstMatch_[held_ + 1]; ++m) {
                songsOf_[matches_[m]].push_back(static_cast<std::uint32_t>(heldSong_ - 1));
            }
        }
        held_ = kNone;
    }
    // The album line added last does not count.
    void drop() { held_ = kNone; }

    // The rows of the first `songs` songs (those the title index holds).
    AlbumRows rows(std::size_t songs) const {
        // Each group's songs ascend: those listed come first.
        std::vector<std::span<const std::uint32_t>> listed;
        listed.reserve(groups_.size());
        std::size_t rows = groups_.size();
        for (const std::vector<std::uint32_t>& of : songsOf_) {
            const auto end = std::lower_bound(of.begin(), of.end(), songs);
            listed.emplace_back(of.data(), static_cast<std::size_t>(end - of.begin()));
            rows += listed.back().size();
        }
        AlbumRows list;
        list.headers.reserve(groups_.size());
        list.rows.reserve(rows);
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            AddAlbumGroup(groups_[g], listed[g], list);
        }
        return list;
    }

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    static std::uint64_t hashOf(std::string_view s) {
        constexpr std::uint64_t kMul = 0x9e3779b97f4a7c15ull;
        std::uint64_t h = s.size() * kMul;
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            h = (h ^ w) * kMul;
            h ^= h >> 29;
        }
        if (i < s.size()) {
            // The last eight bytes, overlapping those hashed already; a
            // line shorter than that byte by byte.
            std::uint64_t w = 0;
            if (s.size() >= 8) {
                std::memcpy(&w, s.data() + s.size() - 8, 8);
            } else {
                for (; i < s.size(); ++i) {
                    w = (w << 8) | static_cast<unsigned char>(s[i]);
                }
            }
            h = (h ^ w) * kMul;
        }
        h ^= h >> 32;
        return h * kMul;
    }

    // The index of `line` among the distinct lines; a line seen first is
    // matched against the groups. The songs of an album mostly follow each
    // other: a line like the one before is known without a lookup.
    std::uint32_t idOf(std::string_view line) {
        if (last_ != kNone && distinct_[last_] == line) {
            return last_;
        }
        last_ = lookUp(line);
        return last_;
    }

    std::uint32_t lookUp(std::string_view line) {
        if (distinct_.size() * 2 >= slots_.size()) {
            grow();
        }
        const std::uint64_t h = hashOf(line);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = slots_[i];
            if (slot == 0) {
                distinct_.emplace_back(line);
                hashes_.push_back(h);
                for (std::size_t g = 0; g < groups_.size(); ++g) {
                    if (AlbumLineMatches(line, groups_[g])) {
                        matches_.push_back(static_cast<std::uint32_t>(g));
                    }
                }
                firstMatch_.push_back(matches_.size());
                slots_[i] = static_cast<std::uint32_t>(distinct_.size());
                return slots_[i] - 1;
            }
            if (hashes_[slot - 1] == h && distinct_[slot - 1] == line) {
                return slot - 1;
            }
        }
    }

    void grow() {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(64, slots_.size() * 2), 0);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t d = 0; d < distinct_.size(); ++d) {
            std::size_t i = hashes_[d] & mask;
            while (slots[i] != 0) {
                i = (i + 1) & mask;
            }
            slots[i] = static_cast<std::uint32_t>(d + 1);
        }
        slots_ = std::move(slots);
    }

    std::span<const std::string_view> groups_;
    std::vector<std::string> distinct_;
    std::vector<std::uint64_t> hashes_;  // of each distinct line
    std::vector<std::uint32_t> slots_;   // 1 + index into distinct_, 0 when free
    // The groups distinct line d matches: matches_[firstMatch_[d]] up to
    // matches_[firstMatch_[d + 1]].
    std::vector<std::uint32_t> matches_;
    std::vector<std::size_t> firstMatch_{0};
    std::vector<std::vector<std::uint32_t>> songsOf_;  // each group's songs
    std::uint32_t held_ = kNone;
    std::size_t heldSong_ = 0;
    std::uint32_t last_ = kNone;  // the distinct line found last
};

// What the album order makes of a line that may be a separator or an album
// line (one whose first byte other than CR is '-' or 'A').
enum class LineKind { Separator, Album, Other };

// Whether the seven bytes at `p` are "Album: ", told by two overlapping
// four-byte words (a call to compare so few bytes costs more than they do).
bool startsWithAlbumPrefix(const char* p) {
    static_assert(kAlbumPrefix.size() == 7);
    std::uint32_t head = 0;
    std::uint32_t tail = 0;
    std::uint32_t wantedHead = 0;
    std::uint32_t wantedTail = 0;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + 3, 4);
    std::memcpy(&wantedHead, kAlbumPrefix.data(), 4);
    std::memcpy(&wantedTail, kAlbumPrefix.data() + 3, 4);
    return head == wantedHead && tail == wantedTail;
}

// Sorts the line whose first byte other than CR is at `first` ('-' or 'A'),
// as the readers see it, its CRs dropped (the CRs before `first` change
// nothing of it). `end` is set to the position of the line's LF (or the
// block's end) for a separator and an album line, and `line` to an album
// line's text. The common forms are told from
// their first bytes; the rest go through the plain rules.
LineKind kindOf(std::string_view block, std::size_t first, std::size_t& end, std::string_view& line,
                std::string& scratch) {
    const std::size_t n = block.size();
    if (block[first] == '-') {
        // No album line starts with a hyphen.
        end = separatorEndAt(block, first);
        return end != std::string_view::npos ? LineKind::Separator : LineKind::Other;
    }
    if (n - first < kAlbumPrefix.size() || !startsWithAlbumPrefix(block.data() + first)) {
        // A line that parts from "Album: " before any CR is no album line.
        std::size_t k = 0;
        while (k < kAlbumPrefix.size() && first + k < n && block[first + k] == kAlbumPrefix[k]) {
            ++k;
        }
        if (k < kAlbumPrefix.size() && (first + k == n || block[first + k] != '\r')) {
            return LineKind::Other;
        }
    }
    line = cleanLineAt(block, first, end, scratch);
    return startsWith(line, kAlbumPrefix) ? LineKind::Album : LineKind::Other;
}

// Walks the separators and album lines of what `in` reads, into `albums`,
// and the titles into `titles` when given.
void walkAlbumOrder(LineReader& in, AlbumGroups& albums, TitleWalk* titles) {
    // Only the lines that may be separators or album lines are looked at:
    // once their CRs are dropped they start with '-' or 'A'.
    static const LineStartFinder finder("-A");
    std::size_t separators = 0;
    std::string scratch;
    LineStartFinder::Marks marks;
    std::string_view block;
    while (in.nextBlock(block)) {
        // The last line of the file is never examined: an album line counts
        // once another line follows it.
        albums.confirm();
        if (titles != nullptr) {
            titles->startBlock(block);
        }
        finder.find(block, marks);
        LineStartFinder::forEach(block, marks, [&](std::size_t first) {
            std::size_t end = 0;
            std::string_view line;
            switch (kindOf(block, first, end, line, scratch)) {
                case LineKind::Separator:
                    ++separators;
                    if (titles != nullptr && titles->wants(first)) {
                        titles->separator(block, end);
                    }
                    break;
                case LineKind::Album:
                    albums.add(line, separators);
                    if (end + 1 < block.size()) {
                        albums.confirm();
                    }
                    break;
                case LineKind::Other:
                    break;
            }
        });
    }
    albums.drop();
}

}  // namespace

ReadResult ReadAlbumOrder(LineReader& in, const TitleStore& titleIndex,
                          std::span<const std::string_view> groups, AlbumRows& out) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    AlbumGroups albums(groups);
    walkAlbumOrder(in, albums, nullptr);
    if (in.failed()) {
        return FailureOf(in);
    }
    out = albums.rows(titleIndex.size());
    return ReadResult::Ok;
}

ReadResult ReadTitleIndexAndAlbumOrder(LineReader& in, std::span<const std::string_view> groups,
                                       TitleStore& titlesOut, AlbumRows& rowsOut) {
    ReadResult r = startRead(in);
    if (r != ReadResult::Ok) {
        return r;
    }
    TitleStore titles = titleStoreFor(in);
    TitleWalk walk(titles);
    // How many songs the index holds is known only at its end: the rows are
    // cut there.
    AlbumGroups albums(groups);
    walkAlbumOrder(in, albums, &walk);
    if (in.failed()) {
        return FailureOf(in);
    }
    titles.shrink();
    rowsOut = albums.rows(titles.size());
    titlesOut = std::move(titles);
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
