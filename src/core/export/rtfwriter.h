#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/settings/winfont.h"

namespace cantrix {

// A small Rich Text Format writer for the song page: paragraphs of runs of
// 8-bit text, each run with its font. Bytes of 128 and above are written as
// \'hh escapes and read back in the code page of the run's character set.

struct RtfRun {
    std::string text;  // 8-bit text, no line breaks
    WinFont font;      // face, character set, pitch, size, style and colour
};

struct RtfParagraph {
    int align = 0;  // 0 left, 1 centre, 2 right
    std::vector<RtfRun> runs;
    // False for a piece of a line copied without its line break: the
    // document then ends without a paragraph break (only the last paragraph
    // can be such a piece).
    bool endsWithBreak = true;
    // The font of the line break, which gives an empty line its height;
    // without it the break takes the font of the last run.
    std::optional<WinFont> breakFont;
};

struct RtfDocument {
    // The ANSI code page the document declares (\ansicpg).
    int ansiCodePage = 1252;
    std::vector<RtfParagraph> paragraphs;
};

// The Windows character set of a code page: 1251 gives 204, 1252 gives 0.
// Unknown numbers give 0.
int CharsetOfCodePage(int codePage);

// The whole document. Fonts with the default character set (1) should be
// resolved to the set of the code page they are shown in before writing.
std::string WriteRtf(const RtfDocument& document);

}  // namespace cantrix
