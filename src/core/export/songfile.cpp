/*
 * Picks the form of a saved song page from its file name and builds the plain-text and HTML forms.
 * For HTML, SongPartRanges works out where the parts of the page lie, SongPartStyles takes the
 * font at the start of each, HtmlPartLine wraps a part in its style, and SongHtml sets the parts
 * into the template. The finished template goes through PlainTextOfLines, so its lines end with CR
 * LF as those of the plain text do.
 */
#include "core/export/songfile.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/export/maker.h"

namespace cantrix {

namespace {

std::string_view lastComponent(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Changes a to z alone, whatever the locale; bytes of 128 and above stay as they are.
std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

// Signed, so that SongPartRanges can go below zero on a short page.
long long lengthOfLine(const std::vector<std::string>& lines, std::size_t i) {
    return i < lines.size() ? static_cast<long long>(lines[i].size()) : 0;
}

const std::string& lineOrEmpty(const std::vector<std::string>& lines, std::size_t i) {
    static const std::string empty;
    return i < lines.size() ? lines[i] : empty;
}

}  // namespace

std::string WithDefaultExtension(std::string_view name) {
    std::string out(name);
    // The search covers the last component alone, so "a.b/song" becomes "a.b/song.txt", while
    // "song." already has its dot and stays as it is.
    if (lastComponent(name).find('.') == std::string_view::npos) {
        out += '.';
        out += kSongFileDefaultExtension;
    }
    return out;
}

SongFileForm FormOfFileName(std::string_view name) {
    const std::string_view last = lastComponent(name);
    const std::size_t dot = last.find_last_of('.');
    if (dot == std::string_view::npos) {
        return SongFileForm::Text;
    }
    const std::string ext = upperAscii(last.substr(dot));
    if (ext == ".RTF") {
        return SongFileForm::Rtf;
    }
    if (ext == ".HTM" || ext == ".HTML") {
        return SongFileForm::Html;
    }
    return SongFileForm::Text;
}

std::string PlainTextOfLines(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) {
        size += line.size() + 2;
    }
    std::string out;
    out.reserve(size);
    for (const std::string& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

// CR and LF take one position each. Lines of 2, 1, 3 and 2 characters make a total of 16 and give
// {0, 2}, {3, 3}, {5, 5} and {12, 3}; the last range leaves out the final LF. A page of one line
// of 2 characters gives the text start 8 and length -5.
std::array<PageRange, kSongPartCount> SongPartRanges(const std::vector<std::string>& lines) {
    const long long len0 = lengthOfLine(lines, 0);
    const long long len1 = lengthOfLine(lines, 1);
    const long long len2 = lengthOfLine(lines, 2);
    long long total = 0;
    for (const std::string& line : lines) {
        total += static_cast<long long>(line.size()) + 2;
    }
    const long long textStart = len0 + len1 + len2 + 6;
    return {{
        {0, len0},
        {len0 + 1, len1 + 2},
        {len0 + len1 + 2, len2 + 2},
        {textStart, total - textStart - 1},
    }};
}

// 0x00FF8000 gives "0080FF": the low byte 00 comes out first, then 80, then FF. The top byte is
// not written.
std::string HtmlColorHex(WinColor color) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto value = static_cast<std::uint32_t>(color);
    std::string out;
    // Red is the lowest byte, blue the third.
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (value >> shift) & 0xFFu;
        out += kHex[byte >> 4];
        out += kHex[byte & 0xFu];
    }
    return out;
}

std::string HtmlPartLine(const PartStyle& style, std::string_view content) {
    std::string line = "<div style=\"color:#" + HtmlColorHex(style.color) +
                       "; font-family:" + style.face +
                       "; font-size:" + std::to_string(style.points) + "pt;\">";
    line += content;
    line += "</div>";
    // Each tag wraps what the steps before it built, so the order of these tests sets the nesting:
    // with bold and italic both set, the italic tag stands around the bold one.
    if (style.bold) {
        line = "<b>" + line + "</b>";
    }
    if (style.italic) {
        line = "<i>" + line + "</i>";
    }
    if (style.underline) {
        line = "<u>" + line + "</u>";
    }
    if (style.strikeOut) {
        line = "<strike><s>" + line + "</strike></s>";
    }
    return line;
}

std::string HtmlTextContent(const std::vector<std::string>& lines) {
    std::string out;
    if (lines.size() < 4) {
        return out;
    }
    out += '\n';
    for (std::size_t i = 3; i < lines.size(); ++i) {
        out += lines[i];
        out += "\r<br>";
        if (i + 1 < lines.size()) {
            out += '\n';
        }
    }
    return out;
}

std::string SongHtml(const std::vector<std::string>& lines,
                     const std::array<PartStyle, kSongPartCount>& parts, int textAlign) {
    // The quotes belong to the value, so a number outside 0 to 2 leaves nothing after the equals
    // sign.
    std::string align;
    switch (textAlign) {
        case 0:
            align = "\"left\"";
            break;
        case 1:
            align = "\"center\"";
            break;
        case 2:
            align = "\"right\"";
            break;
        default:
            break;
    }
    const std::string site(kMakerWebSite);
    // Missing page lines become empty strings, so a short page still gets the whole template.
    const std::vector<std::string> document = {
        "<!-- saved from Cantrix v1.2 program -->",
        "<!-- check " + site + " for updates -->",
        "",
        "<html>",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
        "<meta name=\"GENERATOR\" content=\"Cantrix.1.2\">",
        "<meta name=\"Author\" content=\"" + std::string(kMakerCopyright) + "\">",
        "<meta name=\"URL\" content=\"" + site + "\">",
        "<meta name=\"ProgId\" content=\"Cantrix.1.2.Exported.Song\">",
        "<title>" + lineOrEmpty(lines, 0) + "</title>",
        "</head>",
        "",
        "<body>",
        "",
        "<div align=" + align + ">",
        HtmlPartLine(parts[0], lineOrEmpty(lines, 0)),
        HtmlPartLine(parts[1], lineOrEmpty(lines, 1)),
        HtmlPartLine(parts[2], lineOrEmpty(lines, 2)),
        HtmlPartLine(parts[3], HtmlTextContent(lines)),
        "</div>",
        "",
        "</body>",
        "",
        "</html>",
    };
    return PlainTextOfLines(document);
}

std::array<PartStyle, kSongPartCount> SongPartStyles(const SongPage& page,
                                                     const PointsOfFont& points) {
    const auto ranges = SongPartRanges(page.lines());
    std::array<PartStyle, kSongPartCount> parts;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        // The start is all that is read of a range, so a negative length has no effect here. It is
        // capped because fontAt is given an int.
        const long long at = ranges[k].start;
        const WinFont& f = page.fontAt(static_cast<int>(std::min<long long>(at, INT_MAX)));
        PartStyle& s = parts[k];
        s.color = f.color;
        s.face = f.name;
        s.points = points(f);
        s.bold = f.bold;
        s.italic = f.italic;
        s.underline = f.underline;
        s.strikeOut = f.strikeOut;
    }
    return parts;
}

std::string SongHtml(const SongPage& page, const PointsOfFont& points) {
    return SongHtml(page.lines(), SongPartStyles(page, points), page.align());
}

}  // namespace cantrix
