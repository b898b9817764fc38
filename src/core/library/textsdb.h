#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/linereader.h"

namespace cantrix {

// Reading the lyrics database "Texts.lrb": 8-bit text, one record per song.
// A record is a separator line "-", the title, the authors line, the album line
// ("Album: " and one or more values) and the lyric lines; one more separator
// closes the file. The song number of a record is its 1-based position.

inline constexpr std::string_view kTextsFileName = "Texts.lrb";
// Album lines of the file and album headers of the list start with this.
inline constexpr std::string_view kAlbumPrefix = "Album: ";
inline constexpr std::string_view kAlbumEntryIndent = "   ";

// The outcome of a read of the database.
enum class ReadResult {
    Ok,
    CannotOpen,  // the file is missing or unreadable: nothing changes
    Empty,       // the file holds no byte: nothing changes
    ReadError,   // a read failed after the open; see the reader's error()
};

// Removes the leading blanks (code 32 only) in place. A string of blanks only
// is left as it is.
void StripLeadingSpaces(std::string& s);

// The numbered title list: `titles[k-1]` is the title of song k without its
// leading blanks; `entries[k-1]` is "k) title".
struct TitleList {
    std::vector<std::string> titles;
    std::vector<std::string> entries;
};

// Reads the title of every record up to the first empty title line (which
// ends the index early, as a closing separator at the end of the file does).
ReadResult ReadTitleIndex(LineReader& in, TitleList& out);

// Builds the album-ordered list: for each value of `groups`, in order, the
// header "Album: " + value, then "   " + title of every song that has an
// album line matching the value, in file order. Every line of the file but
// the last is tested. `titleIndex` gives the titles by song number; a
// matching line that belongs to no indexed song adds nothing.
ReadResult ReadAlbumOrder(LineReader& in, const std::vector<std::string>& titleIndex,
                          std::span<const std::string_view> groups,
                          std::vector<std::string>& entries);

// The album lines of the file, as the album order reads them: every line
// but the last that begins with "Album: ", with the song it belongs to (the
// number of separators before it). Equal lines are kept once.
struct AlbumLines {
    std::vector<std::string> distinct;
    struct Occurrence {
        int song;
        int line;  // index into `distinct`
    };
    std::vector<Occurrence> occurrences;  // in file order
};

// Appends one group to `list`: the header "Album: " + `value`, then
// "   " + the title of every song whose album line matches the value, in
// file order.
void AddAlbumGroup(std::string_view value, const AlbumLines& lines,
                   const std::vector<std::string>& titleIndex, std::vector<std::string>& list);

// Whether the album line `line` puts its song into the group of `value`:
// it starts with "Album: ", and the first occurrence of the value either makes
// up the rest of the line, or is followed by a comma, or ends the line.
bool AlbumLineMatches(std::string_view line, std::string_view value);

// Reads the record of `songNumber` (its lines without the separator; line 0 is
// the title as stored). A number with no record gives an empty record; the
// last record may end at the end of the file instead of a separator.
ReadResult ReadSongRecord(LineReader& in, int songNumber, std::vector<std::string>& record);

// Song list entry rules, shared by every part of the program that reads the
// list. `byNames` is the sort order.

// Whether a list entry is an album header.
bool IsAlbumHeader(std::string_view entry);

// The song number of list row `row`, or 0 when the row holds no song
// (an album header, or a row outside the list).
int SongNumberOfRow(bool byNames, const std::vector<std::string>& entries, int row,
                    const std::vector<std::string>& titleIndex);

// The first list row that shows song `songNumber`, or -1.
int RowOfSong(bool byNames, const std::vector<std::string>& entries, int songNumber,
              const std::vector<std::string>& titleIndex);

// The rows that follow the album header at `headerRow`, up to the next header
// or the end of the list: the album's song entries.
std::vector<std::string> CollectAlbumSongs(const std::vector<std::string>& entries, int headerRow);

}  // namespace cantrix
