#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/songpage.h"
#include "core/settings/winfont.h"

namespace cantrix {

// Saving the song page: the choice of form by the file name, the plain-text
// form and the HTML form of the program's own template. Text stays 8-bit:
// the page's bytes are written as they are.

enum class SongFileForm { Text, Rtf, Html };

inline constexpr std::string_view kSongFileDefaultExtension = "txt";

// A name with no "." in its last path component gets ".txt".
std::string WithDefaultExtension(std::string_view name);

// The form a name asks for, by the extension from its last ".", in any
// letter case: ".RTF" is RTF, ".HTM" and ".HTML" are HTML, anything else
// (".TXT", ".DOC", a lone dot, no extension) is plain text.
SongFileForm FormOfFileName(std::string_view name);

// Every line followed by CR LF.
std::string PlainTextOfLines(const std::vector<std::string>& lines);

// What the HTML form reads of a range of the page.
struct PartStyle {
    WinColor color = kWindowTextColor;
    std::string face;
    int points = 0;  // whole points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
};

// A page range in positions where a line break counts two.
struct PageRange {
    long long start = 0;
    long long length = 0;
};

// The four parts of a song page: title, authors, album and the song text.
inline constexpr int kSongPartCount = 4;

// The ranges whose attributes the four part lines take, computed from the
// lengths of the page's lines (missing lines count as empty). The text
// range may be empty or negative on a page of fewer than four lines.
std::array<PageRange, kSongPartCount> SongPartRanges(const std::vector<std::string>& lines);

// "RRGGBB" of a colour in the Windows encoding: its low three bytes, red
// first. The automatic text colour (0x80000008) gives "080000".
std::string HtmlColorHex(WinColor color);

// One part line: the div with the style and the content, wrapped in the
// style tags (bold innermost, strike-out outermost).
std::string HtmlPartLine(const PartStyle& style, std::string_view content);

// The content of the text part: the page's text from the LF that ends line
// 2 up to and including the CR that ends the last line, with "<br>" after
// every CR.
std::string HtmlTextContent(const std::vector<std::string>& lines);

// The whole HTML document of a page: the template's lines, each followed by
// CR LF. `textAlign` 0, 1 and 2 give "left", "center" and "right"; any other
// value gives no value at all.
std::string SongHtml(const std::vector<std::string>& lines,
                     const std::array<PartStyle, kSongPartCount>& parts, int textAlign);

// The whole points a font is written with in the HTML form.
using PointsOfFont = std::function<int(const WinFont&)>;

// The styles of the four parts of `page`: the font the page gives the first
// position of each part's range, as the page was built.
std::array<PartStyle, kSongPartCount> SongPartStyles(const SongPage& page,
                                                     const PointsOfFont& points);

// The HTML document of `page`, in its own alignment.
std::string SongHtml(const SongPage& page, const PointsOfFont& points);

}  // namespace cantrix
