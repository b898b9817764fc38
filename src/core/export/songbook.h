#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/textsdb.h"
#include "core/library/titlestore.h"

namespace cantrix {

// The songbook: many song pages as one book. A title page, the contents,
// then for each album a heading page (its cover and release text) followed
// by its songs, each song starting on a new page. This file holds what goes
// in and in which order, and the arithmetic of the book's pages; drawing it
// is the windows' part.

// What the user asks to put in the book.
enum class SongbookScope {
    SelectedAlbum,  // the album whose header is selected, or that holds the selected row
    ListOrder,      // every row of the song list, in its current order
    AllAlbums,      // every album group in album order, whatever order the list is in
};

// A section of the book: an album under its heading page, the songs that no
// album holds under a heading of their own, or songs with no heading at all
// (the list in name order).
enum class BookSectionKind { Album, NoAlbum, Plain };

struct BookSection {
    BookSectionKind kind = BookSectionKind::Plain;
    // For an album, the value its list header shows after "Album: " (bytes).
    std::string album;
    // Song numbers, in book order. A song may be in several albums.
    std::vector<int> songs;

    bool operator==(const BookSection&) const = default;
};

struct SongbookPlan {
    std::vector<BookSection> sections;

    int songCount() const;
    bool empty() const { return songCount() == 0; }
};

// The plan of list rows [firstRow, endRow): an album header starts an album
// section, and song rows go into the section above them (a plain one when no
// header precedes them). In album order a row's song is the first song of the
// index with the row's title, as a click on the row shows it; rows whose
// song cannot be found are left out, and so are albums left without songs.
SongbookPlan PlanOfListRows(bool byNames, const SongListEntries& entries, std::size_t firstRow,
                            std::size_t endRow, const TitleStore& titleIndex);

// The plan of album-ordered rows as the album-order reader gives them: each
// header starts an album section, and each song row is the very song the
// reader found under it (two songs of one title stay two songs). Albums
// without songs are left out.
SongbookPlan PlanOfAlbumRows(const AlbumRows& rows);

// The album group that `row` lies in, as rows [first, end) of the list in
// album order: from its header to the next header or the end of the list.
// first == end when the row is no row or lies above every header.
struct RowSpan {
    std::size_t first = 0;
    std::size_t end = 0;
};
RowSpan AlbumGroupOfRow(const SongListEntries& entries, int row);

// Adds, as a last section under its own heading, every song from 1 to
// `songCount` that no section of `plan` holds, in song number order.
void AddSongsWithoutAlbum(SongbookPlan& plan, int songCount);

// The cover picture and release text of an album value: the album table's
// row with exactly that name, else the picture for albums without a cover
// and the text for albums without information. The release text's lines are
// those of the song info window, without its first line "Album Info:".
struct AlbumCover {
    std::string_view picture;
    std::vector<std::string> releaseLines;
};
AlbumCover CoverOfAlbum(std::string_view album);

// The book in reading order after the title page and the contents: each
// item is a heading page or a song, and each is one line of the contents.
enum class BookItemKind { Heading, Song };
struct BookItem {
    BookItemKind kind = BookItemKind::Song;
    int section = 0;     // index into the plan's sections
    int songNumber = 0;  // for a song
};
std::vector<BookItem> BookItems(const SongbookPlan& plan);

// How many lines of the contents each page holds: the first page has its
// heading above the lines, so it may hold fewer.
struct ContentsPageLines {
    int first = 1;
    int other = 1;
};

// The pages of the contents for `entries` lines; at least one, even for no
// line, so that the heading has its page.
int ContentsPageCount(std::size_t entries, ContentsPageLines lines);

// Where contents line `entry` stands: its page among the contents pages
// (0-based) and its line on that page (0-based).
struct ContentsPlace {
    int page = 0;
    int line = 0;
};
ContentsPlace ContentsPlaceOf(std::size_t entry, ContentsPageLines lines);

// The page numbers of the book. Pages are counted from 1, the title page
// being page 1, so that the number printed in a page's footer is its place
// in the file. `itemPages` gives the number of pages of each item of
// BookItems, in order (a heading page is one page; a song at least one).
struct BookPages {
    int contentsFirst = 2;  // the first page of the contents
    int contentsPages = 1;
    std::vector<int> itemFirst;  // the first page of each item
    int total = 0;
};
BookPages NumberBookPages(const std::vector<int>& itemPages, ContentsPageLines lines);

// The HTML folder of a book: "index.html", one file per song and the covers
// beside them, all named relative to the folder.
inline constexpr std::string_view kSongbookIndexName = "index.html";
// The file of song `songNumber`: "song" and its number in at least four
// digits, ".htm" ("song0012.htm").
std::string SongbookSongFileName(int songNumber);
// The file of a cover picture: its resource name and ".jpg" ("PIC01.jpg").
std::string SongbookCoverFileName(std::string_view picture);

// The texts of index.html, already in UTF-8 (the caller decodes the bytes
// with the code pages of the fonts that show them).
struct SongbookIndexTexts {
    std::string bandName;  // the book's title
    std::string contents;  // the contents' heading
    std::string noAlbum;   // the heading of the songs without an album
    std::function<std::string(int songNumber)> songTitle;
    std::function<std::string(std::string_view album)> albumName;
    std::function<std::string(std::string_view line)> releaseLine;
};

// index.html: the band's name, then the contents as links to the song files,
// each album with its cover and release text beside its songs. Every text is
// escaped for HTML.
std::string SongbookIndexHtml(const SongbookPlan& plan, const SongbookIndexTexts& texts);

// "&", "<", ">" and '"' as HTML writes them.
std::string EscapeHtml(std::string_view text);

// The lyrics database held whole for a book, with the start of every record:
// a book reads many songs, where the rest of the program rereads the file
// for each page.
class SongRecords {
public:
    // Reads every record of `in`; the result is that of the read.
    ReadResult read(LineReader& in);
    // The number of records read.
    int count() const { return static_cast<int>(records_.size()); }
    // The lines of song `songNumber`'s record, CRs removed, as
    // ReadSongRecord gives them; empty for a number with no record.
    std::vector<std::string> record(int songNumber) const;

private:
    std::string text_;                  // every record line, each ended by LF
    std::vector<std::size_t> records_;  // where each record's first line starts
    std::vector<std::size_t> ends_;     // where each record ends
};

}  // namespace cantrix
