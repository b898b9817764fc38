#include "core/library/songpage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/export/songfile.h"

namespace cantrix {
namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::string(CANTRIX_SOURCE_DIR) + "/tests/fixtures/export/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WinFont font(const char* face, int height, WinColor color) {
    WinFont f;
    f.name = face;
    f.height = height;
    f.color = color;
    return f;
}

// Four fonts that differ in every attribute the forms write: face, size,
// colour and one style flag each.
PageFonts FourFonts() {
    PageFonts f;
    f.caption = font("Arial", -19, RgbColor(255, 0, 0));
    f.caption.bold = true;
    f.authors = font("Times New Roman", -12, RgbColor(0, 128, 0));
    f.authors.italic = true;
    f.album = font("Courier New", -13, RgbColor(0, 0, 255));
    f.album.underline = true;
    f.text = font("Verdana", -16, RgbColor(0x12, 0x34, 0x56));
    f.text.strikeOut = true;
    return f;
}

// The part whose font a position has: C, U (authors), A, T, or '-' for the
// base font.
char PartAt(const SongPage& page, const PageFonts& f, int pos) {
    const WinFont& at = page.fontAt(pos);
    return &at == &page.baseFont() ? '-'
           : at == f.caption       ? 'C'
           : at == f.authors       ? 'U'
           : at == f.album         ? 'A'
           : at == f.text          ? 'T'
                                   : '?';
}

std::string PartsOf(const SongPage& page, const PageFonts& f) {
    std::string out;
    for (int pos = 0; pos < page.textLength(); ++pos) {
        out += PartAt(page, f, pos);
    }
    return out;
}

// Every position of a song page, breaks included (a break is its CR and its
// LF): the title, then the authors from the LF of the first break to the CR
// of the second, the album from that CR (applied later, so it wins) to the
// end of the album line, the CR of the third break untouched, and the text
// from its LF to the end.
TEST(SongPage, SongPageGivesEveryPositionThePartsFont) {
    const PageFonts f = FourFonts();
    const SongPage page = BuildSongPage({"Tit", "Au", "Alb", "x", ""}, f, kAlignRight, 7);
    EXPECT_EQ(page.kind(), PageKind::Song);
    EXPECT_EQ(page.songNumber(), 7);
    EXPECT_EQ(page.align(), kAlignRight);
    EXPECT_EQ(page.wholeText(), "Tit\r\nAu\r\nAlb\r\nx\r\n\r\n");
    EXPECT_EQ(page.textLength(), 19);
    EXPECT_EQ(page.lineStart(3), 14);
    EXPECT_EQ(page.lineAt(13), 2);
    EXPECT_EQ(page.lineAt(14), 3);
    //                           Tit\r\nAu\r\nAlb\r\nx\r\n\r\n
    EXPECT_EQ(PartsOf(page, f), "CCC-UUUAAAAA-TTTTT-");
}

// Records of fewer than three lines get the ranges of the parts they have;
// a record of three lines gets an empty text range.
TEST(SongPage, ShortRecordsGetTheRangesOfThePartsTheyHave) {
    const PageFonts f = FourFonts();
    struct Case {
        std::vector<std::string> record;
        std::size_t ranges;
        const char* parts;
    };
    const Case cases[] = {
        {{}, 0, ""},
        {{"Tit"}, 1, "CCC--"},
        {{"Tit", "Au"}, 2, "CCC-UUUU-"},
        {{"Tit", "Au", "Alb"}, 4, "CCC-UUUAAAAA--"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.size());
        const SongPage page = BuildSongPage(c.record, f, kAlignLeft, 1);
        EXPECT_EQ(page.ranges().size(), c.ranges);
        EXPECT_EQ(PartsOf(page, f), c.parts);
        EXPECT_EQ(page.lines(), c.record);
    }
}

// An album page: the header, "Songs:" from the LF before it to the CR after
// it, and the song entries from that CR (where the text font wins) on.
TEST(SongPage, AlbumPageGivesEveryPositionThePartsFont) {
    const PageFonts f = FourFonts();
    const SongPage page = BuildAlbumPage("Album: Z", {"   a", "   b"}, f, kAlignCentre, 4);
    EXPECT_EQ(page.kind(), PageKind::Album);
    EXPECT_EQ(page.headerRow(), 4);
    ASSERT_EQ(page.lineCount(), 4);
    EXPECT_EQ(page.line(1), "Songs:");
    //                           Album: Z\r\nSongs:\r\n   a\r\n   b\r\n
    EXPECT_EQ(PartsOf(page, f), "CCCCCCCC-AAAAAAATTTTTTTTTTTT--");
    const SongPage empty = BuildAlbumPage("Album: Z", {}, f, kAlignCentre, 4);
    EXPECT_EQ(PartsOf(empty, f), "CCCCCCCC-AAAAAAAA-");
}

// The end of the text keeps the font applied last: the empty text part at
// the end of a three-line page has the text font. An empty page has only its
// base font.
TEST(SongPage, PositionsOutsideThePage) {
    const PageFonts f = FourFonts();
    const SongPage album = BuildAlbumPage("Album: Z", {"   a"}, f, kAlignLeft, 0);
    EXPECT_EQ(album.fontAt(album.textLength() + 5), f.text);
    EXPECT_EQ(album.fontAt(-3), f.caption);
    const SongPage song = BuildSongPage({"T", "A", "B"}, f, kAlignLeft, 1);
    EXPECT_EQ(song.fontAt(song.textLength()), f.text);
    EXPECT_EQ(&song.fontAt(song.textLength() - 1), &song.baseFont());
    const SongPage none;
    EXPECT_EQ(&none.fontAt(0), &none.baseFont());
    EXPECT_EQ(none.textLength(), 0);
}

int Points(const WinFont& f) {
    return f.size();
}

// The saved HTML of a page with four fonts is the template byte for byte,
// each part in the font the page was built with: the authors line (whose
// range starts on the LF of a break) in the authors font, and on an album
// page "Songs:" in the album font and the empty text part of a three-line
// page in the text font.
TEST(SongPage, HtmlTakesEachPartsFontFromThePageAsBuilt) {
    const PageFonts f = FourFonts();
    const SongPage song = BuildSongPage(
        {"Fish & <Chips>", "Words: A. Writer", "Album: 9 VOLT HEART", "First line", "Second line"},
        f, kAlignRight, 1);
    EXPECT_EQ(SongHtml(song, Points), fixture("fonts-song.htm"));
    const SongPage album =
        BuildAlbumPage("Album: 9 VOLT HEART", {"   Fish & <Chips>"}, f, kAlignLeft, 0);
    EXPECT_EQ(SongHtml(album, Points), fixture("fonts-album.htm"));
}

}  // namespace
}  // namespace cantrix
