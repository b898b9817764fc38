/*
 * Writes a document of paragraphs and runs as RTF text. WriteRtf goes over the paragraphs twice:
 * the first pass collects the fonts and colours, since their tables stand before the text, and the
 * second writes the runs with indexes into those tables. Both passes use the same lookups, which
 * add what they do not find, so the first must visit every font and colour the second writes, or
 * an index would point past the written table.
 */
#include "core/export/rtfwriter.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace cantrix {

namespace {

void appendEscaped(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        // Goes through unsigned char because a signed char would make bytes from 0x80 up negative.
        // Byte 0xE9 becomes \'e9.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            // The blank ends the control word and is not shown.
            out += "\\tab ";
        } else if (b < 0x20 || b >= 0x80) {
            out += "\\'";
            out += kHex[b >> 4];
            out += kHex[b & 0xFu];
        } else {
            out += c;
        }
    }
}

struct FontKey {
    std::string face;
    int charset;
    FontPitch pitch;
    bool operator==(const FontKey&) const = default;
};

int pitchNumber(FontPitch pitch) {
    switch (pitch) {
        case FontPitch::Fixed:
            return 1;
        case FontPitch::Variable:
            return 2;
        case FontPitch::Default:
            break;
    }
    return 0;
}

bool isExplicitColor(WinColor color) {
    // Only values with a zero top byte count as RGB colours.
    return (static_cast<std::uint32_t>(color) & 0xFF000000u) == 0;
}

// Font size in half points: the font's size in whole points, as the page
// shows it; never below 1 point.
int halfPoints(const WinFont& font) {
    // Widened before the sign change, as negating the lowest int would overflow.
    const long long height = font.height < 0 ? -static_cast<long long>(font.height)
                                             : static_cast<long long>(font.height);
    // Rounds to the nearest point at 96 pixels per inch: height -13 gives (936 + 48) / 96 = 10
    // points, returned as 20.
    const long long points = (height * 72 + 48) / 96;
    return static_cast<int>(std::clamp<long long>(points, 1, 1638) * 2);
}

}  // namespace

int CharsetOfCodePage(int codePage) {
    switch (codePage) {
        case 1250:
            return 238;
        case 1251:
        case 866:
            return 204;
        case 1253:
            return 161;
        case 1254:
            return 162;
        case 1255:
            return 177;
        case 1256:
            return 178;
        case 1257:
            return 186;
        case 1258:
            return 163;
        case 874:
            return 222;
        default:
            return 0;
    }
}

std::string WriteRtf(const RtfDocument& document) {
    std::vector<FontKey> fonts;
    std::vector<WinColor> colors;
    auto fontIndex = [&fonts](const WinFont& f) {
        const FontKey key{f.name, f.charset, f.pitch};
        auto it = std::find(fonts.begin(), fonts.end(), key);
        if (it == fonts.end()) {
            fonts.push_back(key);
            return static_cast<int>(fonts.size()) - 1;
        }
        return static_cast<int>(it - fonts.begin());
    };
    auto colorIndex = [&colors](WinColor c) {
        if (!isExplicitColor(c)) {
            return 0;  // the automatic colour
        }
        auto it = std::find(colors.begin(), colors.end(), c);
        if (it == colors.end()) {
            colors.push_back(c);
            // After the push the size is already the new colour's index counted from 1, as 0 is
            // the automatic colour.
            return static_cast<int>(colors.size());
        }
        return static_cast<int>(it - colors.begin()) + 1;
    };
    // The font a paragraph's break is written in; none for a paragraph
    // without runs and without a font of its own.
    auto breakFontOf = [](const RtfParagraph& p) -> const WinFont* {
        if (p.breakFont) {
            return &*p.breakFont;
        }
        return p.runs.empty() ? nullptr : &p.runs.back().font;
    };
    for (const RtfParagraph& p : document.paragraphs) {
        for (const RtfRun& r : p.runs) {
            fontIndex(r.font);
            colorIndex(r.font.color);
        }
        // A break's font enters the table only when the break itself gets written.
        if (const WinFont* f = breakFontOf(p); f != nullptr && p.endsWithBreak) {
            fontIndex(*f);
            colorIndex(f->color);
        }
    }
    // \deff0 names font 0, so the table needs at least one entry even for a document without text.
    if (fonts.empty()) {
        fonts.push_back({"Arial", 0, FontPitch::Default});
    }

    std::string out = "{\\rtf1\\ansi\\ansicpg" + std::to_string(document.ansiCodePage) + "\\deff0";
    out += "{\\fonttbl";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset" + std::to_string(fonts[i].charset) +
               "\\fprq" + std::to_string(pitchNumber(fonts[i].pitch)) + ' ';
        appendEscaped(out, fonts[i].face);
        out += ";}";
    }
    // The lone semicolon is entry 0, the automatic colour.
    out += "}\r\n{\\colortbl ;";
    for (const WinColor c : colors) {
        // Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
        const auto v = static_cast<std::uint32_t>(c);
        out += "\\red" + std::to_string(v & 0xFFu) + "\\green" + std::to_string((v >> 8) & 0xFFu) +
               "\\blue" + std::to_string((v >> 16) & 0xFFu) + ';';
    }
    out += "}\r\n\\uc1";
    // The character formatting of a run (or a break), without its text.
    auto formatting = [&](const WinFont& f) {
        std::string fmt = "\\f" + std::to_string(fontIndex(f)) + "\\fs" +
                          std::to_string(halfPoints(f)) + "\\cf" +
                          std::to_string(colorIndex(f.color));
        // Styles are only switched on; the closing brace of the surrounding group ends them.
        if (f.bold) {
            fmt += "\\b";
        }
        if (f.italic) {
            fmt += "\\i";
        }
        if (f.underline) {
            fmt += "\\ul";
        }
        if (f.strikeOut) {
            fmt += "\\strike";
        }
        return fmt;
    };
    for (const RtfParagraph& p : document.paragraphs) {
        // Resets the paragraph settings, so the previous alignment does not carry over.
        out += "\\pard";
        out += p.align == 1 ? "\\qc" : p.align == 2 ? "\\qr" : "\\ql";
        for (const RtfRun& r : p.runs) {
            // The blank ends the last control word. Without it, text starting with 2004 after \cf1
            // would read as colour 12004.
            out += '{' + formatting(r.font) + ' ';
            appendEscaped(out, r.text);
            out += '}';
        }
        if (!p.endsWithBreak) {
            continue;
        }
        // The break in its own font: a reader gives an empty line the height
        // of its break, not of its own default size.
        if (const WinFont* f = breakFontOf(p)) {
            out += '{' + formatting(*f) + "\\par}\r\n";
        } else {
            out += "\\par\r\n";
        }
    }
    out += "}\r\n";
    return out;
}

}  // namespace cantrix
