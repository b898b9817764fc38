#include "gui/widgets/pagedocument.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

// What the document keeps of a font beyond what Qt shows.
enum Property {
    kCharset = QTextFormat::UserProperty + 1,
    kWinColor,
    kPitch,
    kPoints,
    kFaceBytes,
    kHeight,
};

// Which font a stretch of a line's text has: `font` 0 is the page's base
// font, n the n-th range's.
struct Run {
    int from;
    int to;
    int font;
};

// One range's cover of one line's text, [from, to).
struct Cover {
    std::size_t line;
    int from;
    int to;
    int font;
};

// Lays `cover` over the runs of a line; the runs stay in order.
void paint(std::vector<Run>& runs, const Cover& cover) {
    // A later cover wins over what lies under it. Run {0, 10, font 0} under a cover of 3 to 6 with
    // font 2 becomes {0, 3, 0}, {3, 6, 2}, {6, 10, 0}: at most two runs more than before.
    std::vector<Run> out;
    out.reserve(runs.size() + 2);
    for (const Run& r : runs) {
        if (r.to <= cover.from || r.from >= cover.to) {
            out.push_back(r);
            continue;
        }
        if (r.from < cover.from) {
            out.push_back({r.from, cover.from, r.font});
        }
        out.push_back({std::max(r.from, cover.from), std::min(r.to, cover.to), cover.font});
        if (r.to > cover.to) {
            out.push_back({cover.to, r.to, r.font});
        }
    }
    runs.swap(out);
}

}  // namespace

QTextCharFormat PageCharFormat(const WinFont& font, const QPalette& palette) {
    QTextCharFormat f = ToCharFormat(font, palette);
    f.setProperty(kCharset, font.charset);
    f.setProperty(kWinColor, font.color);
    f.setProperty(kPitch, static_cast<int>(font.pitch));
    f.setProperty(kPoints, font.size());
    // The face name is stored as raw bytes, so it reads back unchanged, with no conversion to
    // QString.
    f.setProperty(kFaceBytes,
                  QByteArray(font.name.data(), static_cast<qsizetype>(font.name.size())));
    f.setProperty(kHeight, font.height);
    return f;
}

WinFont FontOfPageCharFormat(const QTextCharFormat& fmt) {
    WinFont f;
    f.charset = fmt.intProperty(kCharset);
    f.color = static_cast<WinColor>(fmt.intProperty(kWinColor));
    f.pitch = static_cast<FontPitch>(fmt.intProperty(kPitch));
    const QByteArray face = fmt.property(kFaceBytes).toByteArray();
    f.name.assign(face.constData(), static_cast<std::size_t>(face.size()));
    f.height = fmt.intProperty(kHeight);
    // Weight and style come from Qt's own properties; any weight from Bold up reads as bold.
    f.bold = fmt.fontWeight() >= QFont::Bold;
    f.italic = fmt.fontItalic();
    f.underline = fmt.fontUnderline();
    f.strikeOut = fmt.fontStrikeOut();
    return f;
}

Qt::Alignment ToQtAlignment(int align) {
    switch (align) {
        case kAlignCentre:
            return Qt::AlignHCenter;
        case kAlignRight:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

void FillPageDocument(QTextDocument& document, const SongPage& page, const QPalette& palette,
                      int zoom) {
    document.clear();
    const std::vector<std::string>& lines = page.lines();
    const std::vector<PageFontRange>& ranges = page.ranges();
    QTextCursor c(&document);
    const auto drawn = [zoom](const WinFont& font) { return ScaledPageFont(font, zoom); };
    const QTextCharFormat baseFormat = PageCharFormat(drawn(page.baseFont()), palette);
    if (lines.empty()) {
        c.setBlockCharFormat(baseFormat);
        return;
    }
    const std::size_t n = lines.size();

    // The fonts each line ends with, worked out on the line table first. A
    // covered CR gives its font to the break and so to the paragraph that
    // ends there and, through the separator, to the one that follows.
    std::vector<int> breakFont(n, 0);
    std::vector<Cover> covers;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const int font = static_cast<int>(r) + 1;
        const int fromPage = std::max(0, ranges[r].start);
        const int toPage = static_cast<int>(std::clamp<long long>(
            static_cast<long long>(ranges[r].start) + ranges[r].length, fromPage, INT32_MAX));
        for (auto k = static_cast<std::size_t>(page.lineAt(fromPage)); k < n; ++k) {
            const int start = page.lineStart(static_cast<int>(k));
            if (start >= toPage) {
                break;
            }
            const int len = static_cast<int>(lines[k].size());
            const int a = std::max(fromPage, start) - start;
            const int b = std::min(toPage, start + len) - start;
            if (a < b) {
                covers.push_back({k, a, b, font});
            }
            const int cr = start + len;
            if (fromPage <= cr && cr < toPage) {
                breakFont[k] = font;
                if (k + 1 < n) {
                    breakFont[k + 1] = font;
                }
            }
        }
    }
    // Grouped by line, each line's covers in range order.
    std::stable_sort(covers.begin(), covers.end(),
                     [](const Cover& x, const Cover& y) { return x.line < y.line; });

    std::vector<QTextCharFormat> formats;
    std::vector<const CodePage*> codePages;
    formats.reserve(ranges.size() + 1);
    formats.push_back(baseFormat);
    codePages.push_back(&CodePage::forCharset(page.baseFont().charset));
    for (const PageFontRange& r : ranges) {
        formats.push_back(PageCharFormat(drawn(r.font), palette));
        codePages.push_back(&CodePage::forCharset(r.font.charset));
    }

    QTextBlockFormat block;
    block.setAlignment(ToQtAlignment(page.align()));
    c.beginEditBlock();
    c.setBlockFormat(block);
    c.setBlockCharFormat(formats[static_cast<std::size_t>(breakFont[0])]);
    // Text of one font goes in with one call, its line breaks as paragraph
    // separators: a separator in inserted text starts a paragraph of the
    // cursor's paragraph format whose break has the text's font, as an
    // inserted paragraph of that font would. Each call looks its format up
    // among the document's, which costs more than the text of a line.
    QString pending;
    std::size_t pendingFont = 0;
    const auto add = [&](const QString& text, std::size_t font) {
        if (!pending.isEmpty() && font != pendingFont) {
            c.insertText(pending, formats[pendingFont]);
            pending.clear();
        }
        pendingFont = font;
        pending += text;
    };
    const QString paragraph(QChar::ParagraphSeparator);
    std::vector<Run> runs;
    auto cover = covers.begin();
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) {
            add(paragraph, static_cast<std::size_t>(breakFont[k]));
        }
        const std::string_view line = lines[k];
        runs.assign(1, Run{0, static_cast<int>(line.size()), 0});
        for (; cover != covers.end() && cover->line == k; ++cover) {
            paint(runs, *cover);
        }
        for (const Run& r : runs) {
            if (r.from < r.to) {
                const auto f = static_cast<std::size_t>(r.font);
                add(codePages[f]->decode(line.substr(static_cast<std::size_t>(r.from),
                                                     static_cast<std::size_t>(r.to - r.from))),
                    f);
            }
        }
    }
    if (!pending.isEmpty()) {
        c.insertText(pending, formats[pendingFont]);
    }
    c.endEditBlock();
}

}  // namespace cantrix
