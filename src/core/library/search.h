#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/linereader.h"
#include "core/library/textsdb.h"

namespace cantrix {

// Searching the songs: by the beginning of a title in the title index, or by a
// piece of text in the lyric lines of the lyrics database.

// Upper case of every byte within one code page. Searches that ignore case
// compare the bytes of both sides through it.
using UpperTable = std::array<unsigned char, 256>;

// The table that turns a-z into A-Z and leaves every other byte as it is.
UpperTable AsciiUpperTable();

// `s` with every byte put through `upper`: the form a needle takes for
// FindFolded when case is ignored.
std::string FoldedNeedle(std::string_view s, const UpperTable& upper);

// The first occurrence of `needle` in `text` at or after byte `from`, or npos
// (also for an empty needle). With `fold` null the bytes compare as they
// are; otherwise every byte of `text` goes through `*fold` before it is
// compared, and `needle` must have gone through it already (FoldedNeedle).
// This is the one comparison behind every search that ignores case.
std::size_t FindFolded(std::string_view text, std::string_view needle, std::size_t from,
                       const UpperTable* fold);

// Whether `text` begins with `prefix`, byte by byte; with `matchCase` off
// both bytes go through `upper` first.
bool BeginsWith(std::string_view text, std::string_view prefix, bool matchCase,
                const UpperTable& upper);

// Title search: examines titleIndex[startSong], titleIndex[startSong + 1], ...
// The start is the current song's number used as an index, so the first title
// examined is that of the song after the current one (startSong 0 examines
// song 1 first). A title matches when it begins with `s`, byte by byte; with
// `matchCase` off both bytes go through `upper` first. An empty `s` matches
// nothing. Returns the index of the first matching title, or -1.
int FindTitle(const TitleStore& titleIndex, std::string_view s, int startSong, bool matchCase,
              const UpperTable& upper);

// Where a text search found its occurrence.
struct TextMatch {
    int song = 0;      // song number
    int position = 0;  // page position of its first character (a line break counts two)
};

// Text search over the lyrics database. Only lyric lines are searched: the
// title, authors and album lines that follow each separator are skipped, and
// so is anything before the first separator. In a line only the first
// occurrence of `s` counts (with `matchCase` off, the first one after both
// sides went through `upper`). The page position of that occurrence is the
// position where the song page shows it: the first lyric line starts at
// Lt + La + Lal + 6 (the lengths of the record's first three lines, CR bytes
// not counted), each further line two after the end of the one before. An
// occurrence is taken when its song number is greater than `startSong`, or
// equal to it with a position greater than `startPosition`.
//
// Every separator line starts a record, also one that comes where a title,
// authors or album line or the first lyric line was expected: song numbers
// are the separator counts of the file, as for showing a song. A record cut
// short by the end of the file has no lyric lines; the last record may end at
// the end of the file without a closing separator.
//
// The file is searched in the reader's blocks of whole lines, each as a
// whole. Returns CannotOpen or Empty without searching, ReadError (the reader's
// error() tells the errno) or LineTooLong when the reader stops before an
// occurrence is taken, and otherwise Ok with `found` telling whether an
// occurrence was taken (then in `match`). An empty `s` finds nothing. Song
// numbers and positions beyond int are handed out as INT_MAX.
ReadResult FindText(LineReader& in, std::string_view s, int startSong, int startPosition,
                    bool matchCase, const UpperTable& upper, bool& found, TextMatch& match);

// The size of the blocks in which the file forms read the database.
inline constexpr std::size_t kSearchBufferBytes = 256 * 1024;

// The same search over the file at `path`, opened with OpenTextsFile.
ReadResult FindTextInFile(const std::string& path, std::string_view s, int startSong,
                          int startPosition, bool matchCase, const UpperTable& upper, bool& found,
                          TextMatch& match, std::size_t bufferBytes = kSearchBufferBytes);

// The same search over bytes in memory, read through the same blocks as a file
// (`bufferBytes` at a time; a line longer than that makes the block grow, up
// to the database's line cap).
ReadResult FindTextInBytes(std::string_view bytes, std::string_view s, int startSong,
                           int startPosition, bool matchCase, const UpperTable& upper, bool& found,
                           TextMatch& match, std::size_t bufferBytes = kSearchBufferBytes);

}  // namespace cantrix
