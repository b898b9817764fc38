#pragma once

#include <string>
#include <vector>

#include "core/settings/winfont.h"

namespace cantrix {

// The paragraph alignment of a page, as the settings store it.
enum class TextAlignment : int { Left = 0, Centre = 1, Right = 2 };
inline constexpr int kAlignLeft = static_cast<int>(TextAlignment::Left);
inline constexpr int kAlignCentre = static_cast<int>(TextAlignment::Centre);
inline constexpr int kAlignRight = static_cast<int>(TextAlignment::Right);

// A font given to a page range, in page positions.
struct PageFontRange {
    int start = 0;
    int length = 0;
    WinFont font;

    bool operator==(const PageFontRange&) const = default;
};

// The four page fonts, in the order the settings hold them.
struct PageFonts {
    WinFont caption;
    WinFont authors;
    WinFont album;
    WinFont text;

    bool operator==(const PageFonts&) const = default;
};

// A selection on the page, in page positions; a length of 0 is the caret.
struct PageSelection {
    int start = 0;
    int length = 0;

    bool operator==(const PageSelection&) const = default;
};

// What a page shows: nothing, one song, or the songs of an album.
enum class PageKind { Empty, Song, Album };

// The song page as a value: its lines as bytes, where each line starts in
// page positions (every line break counts two positions, CR and LF, the last
// line's too), the paragraph alignment, and the font of every position. The
// fonts are the ranges in the order they were applied: a position has the
// font of the last range that covers it, or the base font when none does.
// The view draws this value; saving, printing and copying read it.
class SongPage {
public:
    SongPage() = default;
    SongPage(std::vector<std::string> lines, std::vector<PageFontRange> ranges, int align,
             WinFont base = {});

    const std::vector<std::string>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const std::string& line(int i) const { return lines_.at(static_cast<std::size_t>(i)); }
    // The page position of line i's first character.
    int lineStart(int i) const { return starts_.at(static_cast<std::size_t>(i)); }
    // The line that page position `pos` lies in (its break included); 0 for
    // positions before the page.
    int lineAt(int pos) const;
    // Every line followed by CR LF, and its length.
    std::string wholeText() const;
    int textLength() const { return length_; }
    bool empty() const { return lines_.empty(); }

    int align() const { return align_; }
    const std::vector<PageFontRange>& ranges() const { return ranges_; }
    const WinFont& baseFont() const { return base_; }
    // The font of page position `pos`: the last applied range that covers
    // it, else the base font. The end of the text, and any position past it,
    // keeps the font applied last (so an empty part at the end of a page has
    // the font its range was given); a position before the start reads
    // position 0.
    const WinFont& fontAt(int pos) const;

    // What the page shows; a song page knows its number, an album page the
    // row of its header in the song list.
    PageKind kind() const { return kind_; }
    int songNumber() const { return songNumber_; }
    int headerRow() const { return headerRow_; }
    void setShows(PageKind kind, int songNumber, int headerRow) {
        kind_ = kind;
        songNumber_ = songNumber;
        headerRow_ = headerRow;
    }

    bool operator==(const SongPage&) const = default;

private:
    std::vector<std::string> lines_;
    std::vector<int> starts_;
    int length_ = 0;
    std::vector<PageFontRange> ranges_;
    int align_ = kAlignLeft;
    WinFont base_;
    PageKind kind_ = PageKind::Empty;
    int songNumber_ = 0;
    int headerRow_ = -1;
};

// The page of song `songNumber` from its record (title, authors, album line,
// then the lyrics): the title in the caption font from 0 for its length; the
// authors font from the LF of the first break to the CR of the second; the
// album font from that CR over the album line; the text font from the LF of
// the third break to the end. A record of fewer than three lines shows the
// lines it has, with the ranges of the parts it has.
SongPage BuildSongPage(std::vector<std::string> record, const PageFonts& fonts, int align,
                       int songNumber, const WinFont& base = {});

// The page of an album: the header row's text in the caption font, "Songs:"
// in the album font from the LF before it to the CR after it, and the song
// entries in the text font from that CR to the end.
SongPage BuildAlbumPage(std::string header, std::vector<std::string> songs, const PageFonts& fonts,
                        int align, int headerRow, const WinFont& base = {});

}  // namespace cantrix
