#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/linereader.h"
#include "core/library/titlestore.h"

namespace cantrix {

// Reading the lyrics database "Texts.lrb": 8-bit text, one record per song.
// A record is a separator line "-", the title, the authors line, the album line
// ("Album: " and one or more values) and the lyric lines; one more separator
// closes the file. The song number of a record is its 1-based position.

inline constexpr std::string_view kTextsFileName = "Texts.lrb";
// Album lines of the file and album headers of the list start with this.
inline constexpr std::string_view kAlbumPrefix = "Album: ";

// The longest line a reader of the database takes, CRs counted: 1 MiB. The
// lines of a lyrics database are titles, credits and lyric lines of at most a
// few hundred bytes; a longer line means a damaged or foreign file.
inline constexpr std::size_t kTextsLineCap = 1024 * 1024;

// Opens the database at `path` for its readers, with the cap above.
LineReader OpenTextsFile(const std::string& path,
                         std::size_t bufferBytes = LineReader::kDefaultBufferBytes);

// The outcome of a read of the database.
enum class ReadResult {
    Ok,
    CannotOpen,   // the file is missing or unreadable: nothing changes
    Empty,        // the file holds no byte: nothing changes
    ReadError,    // a read failed after the open; see the reader's error()
    LineTooLong,  // a line is longer than the reader's cap: nothing changes
};

// The outcome of a reader that stopped early (failed() is true).
ReadResult FailureOf(const LineReader& in);

// The message for a file that a reader refused because of a line over its
// cap, naming the file.
std::string LineTooLongMessage(std::string_view path, std::size_t lineCap);

// Removes the leading blanks (code 32 only) in place. A string of blanks only
// is left as it is.
void StripLeadingSpaces(std::string& s);

// Reads the title of every record up to the first empty title line (which
// ends the index early, as a closing separator at the end of the file does).
// On Ok `out` holds the titles; the numbered list entries are built from
// it (SongListEntries). A file of more titles than a store takes ends the
// index there as well.
ReadResult ReadTitleIndex(LineReader& in, TitleStore& out);

// Builds the album-ordered list: for each value of `groups`, in order, the
// header "Album: " + value, then "   " + title of every song that has an
// album line matching the value, in file order. Every line of the file but
// the last is tested. `titleIndex` gives the titles by song number; a
// matching line that belongs to no indexed song adds nothing. The rows refer
// to `titleIndex` (SongListEntries shows them over it).
ReadResult ReadAlbumOrder(LineReader& in, const TitleStore& titleIndex,
                          std::span<const std::string_view> groups, AlbumRows& out);
// The same rows as text.
ReadResult ReadAlbumOrder(LineReader& in, const TitleStore& titleIndex,
                          std::span<const std::string_view> groups,
                          std::vector<std::string>& entries);
// Both in one pass over the file: on Ok, `titles` holds what ReadTitleIndex
// gives and `rows` what ReadAlbumOrder then gives over those titles. Reading
// the whole file, it fails where the album order does.
ReadResult ReadTitleIndexAndAlbumOrder(LineReader& in, std::span<const std::string_view> groups,
                                       TitleStore& titles, AlbumRows& rows);

// Appends one group to `list`: the header "Album: " + `value`, then a row
// for each of `songs` (indices into the title index, in file order).
void AddAlbumGroup(std::string_view value, std::span<const std::uint32_t> songs, AlbumRows& list);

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
int SongNumberOfRow(bool byNames, const SongListEntries& entries, int row,
                    const TitleStore& titleIndex);

// The first list row that shows song `songNumber`, or -1.
int RowOfSong(bool byNames, const SongListEntries& entries, int songNumber,
              const TitleStore& titleIndex);

// The rows that follow the album header at `headerRow`, up to the next header
// or the end of the list: the album's song entries.
std::vector<std::string> CollectAlbumSongs(const SongListEntries& entries, int headerRow);

}  // namespace cantrix
