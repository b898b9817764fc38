#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/io/linereader.h"
#include "core/library/textsdb.h"
#include "core/library/titlestore.h"

namespace cantrix {

// What the song info window shows for an entry of the main song list. The
// lyrics database is read afresh at every showing; nothing is kept.

// The song's title in a song entry: the entry from its first blank on, with
// the leading blanks removed ("12) Title" and "   Title" both give "Title").
// An entry without a blank is taken whole.
std::string SongInfoTitle(std::string_view entry);

// The song number of `title`: the LAST title index entry equal to it
// (case-sensitive) + 1, so of two songs with one title the later one is
// shown. A title the index does not hold gives song 1.
int SongInfoSongNumber(std::string_view title, const TitleStore& titleIndex);

// The first lines of a song record as the window reads them: after the
// `songNumber`-th separator line, up to three lines (title, authors, album),
// ending early at a separator or at the end of the file.
struct SongInfoLines {
    ReadResult result = ReadResult::Ok;
    int error = 0;      // errno-style code for ReadError
    std::string lines;  // the lines read, separated by single CRs
    // The last line read, separator lines included; what the album lookup
    // gets. Empty when the file holds no line at all.
    std::string lastLine;
};
SongInfoLines ReadSongInfoLines(LineReader& in, int songNumber);

// Everything the window shows for one opening.
struct SongInfoView {
    ReadResult result = ReadResult::Ok;
    int error = 0;
    std::string title;  // the title line's text (Label1)
    std::string lines;  // up to three record lines, CR-separated (Label2)
    // The line to look the album up with; none when the cover and the
    // release information are to stay as they were (the database could not
    // be read).
    std::optional<std::string> albumLine;
};

// Computes the window's content for the list entry `entry`; `textsPath` is
// the lyrics database's path. An album header ("Album:" and the name) shows
// the name with the blank that follows the colon, no record lines, and the
// header itself as the album line. With no entry selected (`entry` is
// nullopt) the window shows no title and no lines, and the cover of an
// unknown album.
SongInfoView ComputeSongInfo(const std::optional<std::string_view>& entry,
                             const TitleStore& titleIndex, const std::string& textsPath);

}  // namespace cantrix
