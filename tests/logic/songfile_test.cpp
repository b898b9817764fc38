/*
 * Checks the export helpers from the bottom up: first the file name and its form, then plain text,
 * then the pieces of HTML, and last whole documents. The small cases pin offsets, colours and
 * wrapper order with literal strings. The document cases compare complete output with files under
 * tests/fixtures/export, so a change to the HTML template needs those files changed with it.
 */
#include "core/export/songfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/export/maker.h"

namespace cantrix {
namespace {

// Binary mode keeps CR LF pairs and high bytes as stored. A file that cannot be opened gives an
// empty string, so a missing fixture shows up as a failed comparison and not as an error of its
// own.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(CANTRIX_SOURCE_DIR) + "/tests/fixtures/export/" + name,
                     std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SongFileName, DefaultExtensionAndForm) {
    struct Case {
        const char* chosen;
        const char* saved;
        SongFileForm form;
    };
    // A dot in a directory name is no extension, so my.dir/Ghost still gets .txt, while a trailing
    // dot counts as one and nothing is added. The form ignores letter case, and an unknown
    // extension such as .doc means text.
    const Case cases[] = {
        {"/home/u/Ghost", "/home/u/Ghost.txt", SongFileForm::Text},
        {"/home/u/my.dir/Ghost", "/home/u/my.dir/Ghost.txt", SongFileForm::Text},
        {"/home/u/Ghost.rtf", "/home/u/Ghost.rtf", SongFileForm::Rtf},
        {"/home/u/Ghost.RtF", "/home/u/Ghost.RtF", SongFileForm::Rtf},
        {"/home/u/Ghost.Html", "/home/u/Ghost.Html", SongFileForm::Html},
        {"/home/u/Ghost.HTM", "/home/u/Ghost.HTM", SongFileForm::Html},
        {"/home/u/Ghost.htm", "/home/u/Ghost.htm", SongFileForm::Html},
        {"/home/u/Ghost.html.txt", "/home/u/Ghost.html.txt", SongFileForm::Text},
        {"/home/u/Ghost.doc", "/home/u/Ghost.doc", SongFileForm::Text},
        {"/home/u/Ghost.", "/home/u/Ghost.", SongFileForm::Text},
        {"/home/u/.rtf", "/home/u/.rtf", SongFileForm::Rtf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        const std::string saved = WithDefaultExtension(c.chosen);
        EXPECT_EQ(saved, c.saved);
        // The form is asked of the completed name, the one that is written to disk.
        EXPECT_EQ(FormOfFileName(saved), c.form);
    }
}

TEST(SongFileText, EveryLineEndsWithCrLfAndBytesStayAsTheyAre) {
    // The empty line still yields its own CR LF, and bytes above 0x7F pass through without
    // re-encoding.
    EXPECT_EQ(PlainTextOfLines({"T\xe9", "", "\xcf\xf0\xe8"}), "T\xe9\r\n\r\n\xcf\xf0\xe8\r\n");
    EXPECT_EQ(PlainTextOfLines({}), "");
}

TEST(SongFileHtml, ColourHex) {
    EXPECT_EQ(HtmlColorHex(RgbColor(255, 0, 0)), "FF0000");
    EXPECT_EQ(HtmlColorHex(RgbColor(0x12, 0x34, 0x56)), "123456");
    // The automatic colour is not turned into a real one: its red place reads 08, so it differs
    // from black, 000000.
    EXPECT_EQ(HtmlColorHex(kWindowTextColor), "080000");
}

TEST(SongFileHtml, StyleWrappersInTheirOrder) {
    PartStyle s;
    s.color = RgbColor(0, 0, 0);
    s.face = "Arial";
    s.points = 10;
    s.bold = true;
    s.strikeOut = true;
    EXPECT_EQ(HtmlPartLine(s, "x"),
              "<strike><s><b><div style=\"color:#000000; font-family:Arial; font-size:10pt;\">x"
              "</div></b></strike></s>");
    // Starting from a fresh style drops strike-out and the black colour, so the default colour
    // appears as 080000.
    s = PartStyle{};
    s.face = "Times New Roman";
    s.points = 12;
    s.bold = s.italic = s.underline = true;
    EXPECT_EQ(HtmlPartLine(s, "&<"),
              "<u><i><b><div style=\"color:#080000; font-family:Times New Roman; "
              "font-size:12pt;\">&<</div></b></i></u>");
}

TEST(SongFileHtml, RangesAndTextContent) {
    const std::vector<std::string> page = {"Title", "Auth", "Album: X", "A", "B"};
    // Ranges do not line up with the lines. Title fills 0 to 4 and its break 5 and 6; the authors
    // start on that LF and run through the CR at 11, where the album range already begins. The
    // text covers 23 to 27 and leaves out the final LF.
    const auto r = SongPartRanges(page);
    // Whole text: 5+2 + 4+2 + 8+2 + 1+2 + 1+2 = 29.
    EXPECT_EQ(r[0].start, 0);
    EXPECT_EQ(r[0].length, 5);
    EXPECT_EQ(r[1].start, 6);
    EXPECT_EQ(r[1].length, 6);
    EXPECT_EQ(r[2].start, 11);
    EXPECT_EQ(r[2].length, 10);
    EXPECT_EQ(r[3].start, 23);
    EXPECT_EQ(r[3].length, 5);
    EXPECT_EQ(HtmlTextContent(page), "\nA\r<br>\nB\r<br>");
    // A page of three lines has no text part, so it gives the same empty content as no page.
    EXPECT_EQ(HtmlTextContent({"Title", "Auth", "Album: X"}), "");
    EXPECT_EQ(HtmlTextContent({}), "");
}

// The whole document, byte for byte, for the cases that matter: a song page
// (alignment, red title, automatic colour, bold struck-out text, an ampersand
// and a less-than sign), a short album page with an alignment out of range,
// and an empty page.
TEST(SongFileHtml, DocumentsMatchTheirExpectedFiles) {
    std::array<PartStyle, kSongPartCount> parts;
    parts[0] = {RgbColor(255, 0, 0), "Arial", 14, true, false, false, false};
    parts[1] = {kWindowTextColor, "Times New Roman", 9, false, true, false, false};
    parts[2] = {RgbColor(0, 0, 128), "Arial", 8, false, false, true, false};
    parts[3] = {RgbColor(0, 0, 0), "Courier New", 10, true, false, false, true};
    EXPECT_EQ(SongHtml({"Fish & <Chips>", "Words: A. Writer", "Album: Tide", "First line",
                        "Second \xe9 line"},
                       parts, 1),
              fixture("song.htm"));

    std::array<PartStyle, kSongPartCount> plain;
    for (PartStyle& p : plain) {
        p.face = "MS Sans Serif";
        p.points = 8;
    }
    EXPECT_EQ(SongHtml({"Album: Tide", "   One", "   Two"}, plain, 7), fixture("album.htm"));
    EXPECT_EQ(SongHtml({}, plain, 0), fixture("empty.htm"));
}

TEST(SongFileHtml, TemplateNamesTheMaker) {
    // An empty page is enough, because these lines belong to the fixed template. The expected text
    // follows the constants, whereas the fixture files hold it written out.
    const std::string html = SongHtml({}, {}, 0);
    EXPECT_NE(html.find("<!-- check " + std::string(kMakerWebSite) + " for updates -->\r\n"),
              std::string::npos);
    EXPECT_NE(html.find("content=\"" + std::string(kMakerCopyright) + "\">\r\n"),
              std::string::npos);
}

}  // namespace
}  // namespace cantrix
