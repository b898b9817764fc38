#pragma once

#include <array>
#include <string>
#include <string_view>

namespace cantrix {

// The albums that have a cover picture, with their release information.

struct AlbumRow {
    // The album's name in upper case, exactly as it follows "Album: " on the
    // album lines of Texts.lrb (8-bit text).
    std::string_view name;
    // The JPEG resource of the cover: "PIC01" for the first row and so on.
    std::string_view picture;
    // One to eight lines of release information, separated by a single CR.
    std::string_view release;
};

inline constexpr int kAlbumTableRows = 28;

// The rows stand in ascending byte order of the album name; the first row
// that matches an album line wins. The same names, in the same order, are the
// first album groups of the album-ordered song list.
extern const std::array<AlbumRow, kAlbumTableRows> AlbumTable;

// The cover shown for songs and albums without a row.
inline constexpr std::string_view kNoCoverPicture = "NOTAVAIL";
// The release text of an album without a row (the program's own spelling).
inline constexpr std::string_view kNoReleaseInfo = "No additional information avaible";
// The first line of the release information.
inline constexpr std::string_view kAlbumInfoHeading = "Album Info:";

// Whether the album line `line` belongs to the album `name`: it starts with
// "Album: " (case-sensitive, blank included), and the first occurrence of the
// name either makes up the rest of the line or is followed by a comma. A name
// that ends a list of several albums therefore never matches.
bool AlbumRowMatches(std::string_view line, std::string_view name);

// The index of the first table row whose name matches `line`, or -1.
int FindAlbumRow(std::string_view line);

// The release information for the album `name`: "Album Info:", a CR and the
// release text of the row with exactly that name, or the text for albums
// without a row.
std::string ReleaseInfo(std::string_view name);

// What the song info window shows for an album line: the cover's resource
// name and the release information.
struct AlbumInfo {
    std::string_view picture;
    std::string releaseInfo;
};
AlbumInfo LookUpAlbumInfo(std::string_view line);

// The one album a media player names for a song, from its album line: the
// album of the table row whose cover the song info window shows, or, for a
// song without a cover, the first album the line lists (up to the first
// ", "). No album for a line that does not start with "Album: " or names
// nothing.
struct SongAlbum {
    std::string name;
    // The cover's resource name; empty for a song without a cover.
    std::string_view picture;
};
SongAlbum AlbumOfSong(std::string_view line);

}  // namespace cantrix
