#include "gui/widgets/pageview.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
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

Qt::Alignment toQtAlignment(int align) {
    switch (align) {
        case 1:
            return Qt::AlignHCenter;
        case 2:
            return Qt::AlignRight;
        default:
            return Qt::AlignLeft;
    }
}

}  // namespace

PageView::PageView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The selection stays visible while another control has the focus.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);
    document()->setDocumentMargin(2);
    setWordWrap(true);
    setBothScrollBars(false);
    setBaseFont(WinFont{});
}

void PageView::hideView() {
    if (shown_) {
        shown_ = false;
        setUpdatesEnabled(false);
    }
}

void PageView::showView() {
    if (!shown_) {
        shown_ = true;
        setUpdatesEnabled(true);
        viewport()->update();
    }
}

void PageView::clearPage() {
    document()->clear();
    lines_.clear();
    pageStart_.clear();
    docStart_.clear();
    selFromPage_ = selToPage_ = 0;
    QTextCursor c(document());
    c.setBlockCharFormat(formatOf(base_));
    setCurrentCharFormat(formatOf(base_));
}

void PageView::setParagraphAlignment(int align) {
    align_ = align;
}

void PageView::appendLine(std::string_view line) {
    QTextBlockFormat block;
    block.setAlignment(toQtAlignment(align_));
    QTextCharFormat chars = formatOf(base_);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    if (lines_.empty()) {
        c.setBlockFormat(block);
        c.setBlockCharFormat(chars);
        pageStart_.push_back(0);
        docStart_.push_back(0);
    } else {
        const int len = static_cast<int>(lines_.back().size());
        pageStart_.push_back(pageStart_.back() + len + 2);
        docStart_.push_back(docStart_.back() + len + 1);
        c.insertBlock(block, chars);
    }
    c.insertText(CodePage::forCharset(base_.charset).decode(line), chars);
    lines_.emplace_back(line);
}

void PageView::appendLines(const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
        appendLine(l);
    }
}

namespace {

// Which font a stretch of a line's text has: `font` 0 is the view's own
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

template <typename Visit>
void PageView::forEachLineIn(int fromPage, int toPage, Visit visit) const {
    for (std::size_t k = static_cast<std::size_t>(lineAtPagePosition(fromPage)); k < lines_.size();
         ++k) {
        const int start = pageStart_[k];
        if (start >= toPage) {
            break;
        }
        const int len = static_cast<int>(lines_[k].size());
        const int a = std::max(fromPage, start) - start;
        const int b = std::min(toPage, start + len) - start;
        const int cr = start + len;
        visit(k, a, std::max(a, b), fromPage <= cr && cr < toPage);
    }
}

void PageView::setPage(std::vector<std::string> lines, const std::vector<PageFontRange>& ranges) {
    clearPage();
    lines_ = std::move(lines);
    if (lines_.empty()) {
        return;
    }
    const std::size_t n = lines_.size();
    pageStart_.resize(n);
    docStart_.resize(n);
    int page = 0;
    int doc = 0;
    for (std::size_t k = 0; k < n; ++k) {
        pageStart_[k] = page;
        docStart_[k] = doc;
        const int len = static_cast<int>(lines_[k].size());
        page += len + 2;
        doc += len + 1;
    }

    // The fonts each line ends with, worked out on the line table first. A
    // covered CR gives its font to the break and so to the paragraph that
    // ends there and, through the separator, to the one that follows.
    std::vector<int> breakFont(n, 0);
    std::vector<Cover> covers;
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        const int font = static_cast<int>(r) + 1;
        const int fromPage = std::max(0, ranges[r].start);
        const int toPage = std::max(fromPage, ranges[r].start + ranges[r].length);
        forEachLineIn(fromPage, toPage, [&](std::size_t k, int a, int b, bool breakCovered) {
            if (a < b) {
                covers.push_back({k, a, b, font});
            }
            if (breakCovered) {
                breakFont[k] = font;
                if (k + 1 < n) {
                    breakFont[k + 1] = font;
                }
            }
        });
    }
    // Grouped by line, each line's covers in range order.
    std::stable_sort(covers.begin(), covers.end(),
                     [](const Cover& x, const Cover& y) { return x.line < y.line; });

    std::vector<QTextCharFormat> formats;
    std::vector<const CodePage*> codePages;
    formats.reserve(ranges.size() + 1);
    formats.push_back(formatOf(base_));
    codePages.push_back(&CodePage::forCharset(base_.charset));
    for (const PageFontRange& r : ranges) {
        formats.push_back(formatOf(r.font));
        codePages.push_back(&CodePage::forCharset(r.font.charset));
    }

    QTextBlockFormat block;
    block.setAlignment(toQtAlignment(align_));
    QTextCursor c(document());
    c.beginEditBlock();
    c.setBlockFormat(block);
    c.setBlockCharFormat(formats[static_cast<std::size_t>(breakFont[0])]);
    std::vector<Run> runs;
    auto cover = covers.begin();
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) {
            c.insertBlock(block, formats[static_cast<std::size_t>(breakFont[k])]);
        }
        const std::string_view line = lines_[k];
        runs.assign(1, Run{0, static_cast<int>(line.size()), 0});
        for (; cover != covers.end() && cover->line == k; ++cover) {
            paint(runs, *cover);
        }
        for (const Run& r : runs) {
            if (r.from < r.to) {
                const auto f = static_cast<std::size_t>(r.font);
                c.insertText(
                    codePages[f]->decode(line.substr(static_cast<std::size_t>(r.from),
                                                     static_cast<std::size_t>(r.to - r.from))),
                    formats[f]);
            }
        }
    }
    c.endEditBlock();
}

std::string PageView::wholeText() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(textLength()));
    for (const std::string& l : lines_) {
        text.append(l).append("\r\n");
    }
    return text;
}

int PageView::textLength() const {
    return lines_.empty() ? 0 : pageStart_.back() + static_cast<int>(lines_.back().size()) + 2;
}

int PageView::lineAtPagePosition(int pos) const {
    auto it = std::upper_bound(pageStart_.begin(), pageStart_.end(), pos);
    return std::max(0, static_cast<int>(it - pageStart_.begin()) - 1);
}

int PageView::docEnd() const {
    return document()->characterCount() - 1;
}

int PageView::toDocumentPosition(int pos) const {
    if (lines_.empty() || pos <= 0) {
        return 0;
    }
    const int i = lineAtPagePosition(pos);
    const int offset = pos - pageStart_[static_cast<std::size_t>(i)];
    const int len = static_cast<int>(lines_[static_cast<std::size_t>(i)].size());
    // A CR sits where the document keeps the break; an LF is where the next
    // line starts.
    const int doc = docStart_[static_cast<std::size_t>(i)] + std::min(offset, len + 1);
    return std::min(doc, docEnd());
}

int PageView::toPagePosition(int docPos) const {
    if (lines_.empty() || docPos <= 0) {
        return 0;
    }
    auto it = std::upper_bound(docStart_.begin(), docStart_.end(), docPos);
    const auto i =
        static_cast<std::size_t>(std::max(0, static_cast<int>(it - docStart_.begin()) - 1));
    return pageStart_[i] + (docPos - docStart_[i]);
}

void PageView::select(int start, int length) {
    selFromPage_ = std::max(0, start);
    selToPage_ = std::max(selFromPage_, start + length);
    QTextCursor c(document());
    c.setPosition(toDocumentPosition(selFromPage_));
    c.setPosition(toDocumentPosition(selToPage_), QTextCursor::KeepAnchor);
    setTextCursor(c);
    if (length == 0) {
        ensureCursorVisible();
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    }
}

void PageView::selectAll() {
    select(0, textLength());
}

int PageView::selStart() const {
    return toPagePosition(textCursor().selectionStart());
}

int PageView::selLength() const {
    const QTextCursor c = textCursor();
    return toPagePosition(c.selectionEnd()) - toPagePosition(c.selectionStart());
}

QTextCharFormat PageView::formatOf(const WinFont& font) const {
    QTextCharFormat f = ToCharFormat(font, palette());
    f.setProperty(kCharset, font.charset);
    f.setProperty(kWinColor, font.color);
    f.setProperty(kPitch, static_cast<int>(font.pitch));
    f.setProperty(kPoints, font.size());
    f.setProperty(kFaceBytes,
                  QByteArray(font.name.data(), static_cast<qsizetype>(font.name.size())));
    f.setProperty(kHeight, font.height);
    return f;
}

void PageView::applyFontToSelection(const WinFont& font) {
    if (lines_.empty()) {
        return;
    }
    // Work from the page range of the last select() while the cursor still
    // shows it: the document cannot represent the final break.
    int fromPage = selFromPage_;
    int toPage = selToPage_;
    const QTextCursor cur = textCursor();
    if (cur.selectionStart() != toDocumentPosition(fromPage) ||
        cur.selectionEnd() != toDocumentPosition(toPage)) {
        fromPage = toPagePosition(cur.selectionStart());
        toPage = toPagePosition(cur.selectionEnd());
    }
    if (fromPage >= toPage) {
        return;
    }
    const QTextCharFormat fmt = formatOf(font);
    const CodePage& cp = CodePage::forCharset(font.charset);
    forEachLineIn(fromPage, toPage, [&](std::size_t k, int a, int b, bool breakCovered) {
        if (a < b) {
            QTextCursor c(document());
            c.setPosition(docStart_[k] + a);
            c.setPosition(docStart_[k] + b, QTextCursor::KeepAnchor);
            c.insertText(cp.decode(std::string_view(lines_[k]).substr(
                             static_cast<std::size_t>(a), static_cast<std::size_t>(b - a))),
                         fmt);
        }
        if (breakCovered) {
            // The break takes the font too: it sizes an empty line.
            const int len = static_cast<int>(lines_[k].size());
            QTextCursor c(document());
            c.setPosition(docStart_[k] + len);
            c.setBlockCharFormat(fmt);
            if (k + 1 < lines_.size()) {
                c.setPosition(docStart_[k] + len + 1, QTextCursor::KeepAnchor);
                c.setCharFormat(fmt);
            }
        }
    });
    // Replacing text moved the cursor: show the selection again.
    QTextCursor c(document());
    c.setPosition(toDocumentPosition(fromPage));
    c.setPosition(toDocumentPosition(toPage), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

WinFont PageView::attributesAt(int pos) const {
    WinFont f;
    if (lines_.empty() || pos < 0 || pos >= textLength()) {
        return f;
    }
    const int i = lineAtPagePosition(pos);
    const auto k = static_cast<std::size_t>(i);
    const int offset = pos - pageStart_[k];
    const QTextBlock block = document()->findBlockByNumber(i);
    QTextCharFormat fmt = block.charFormat();
    if (offset < static_cast<int>(lines_[k].size())) {
        const int doc = docStart_[k] + offset;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (frag.contains(doc)) {
                fmt = frag.charFormat();
                break;
            }
        }
    }
    f.charset = fmt.intProperty(kCharset);
    f.color = static_cast<WinColor>(fmt.intProperty(kWinColor));
    f.pitch = static_cast<FontPitch>(fmt.intProperty(kPitch));
    const QByteArray face = fmt.property(kFaceBytes).toByteArray();
    f.name.assign(face.constData(), static_cast<std::size_t>(face.size()));
    f.height = fmt.intProperty(kHeight);
    f.bold = fmt.fontWeight() >= QFont::Bold;
    f.italic = fmt.fontItalic();
    f.underline = fmt.fontUnderline();
    f.strikeOut = fmt.fontStrikeOut();
    return f;
}

QChar PageView::displayedCharAt(int pos) const {
    if (lines_.empty() || pos < 0 || pos >= textLength()) {
        return {};
    }
    const int i = lineAtPagePosition(pos);
    const auto k = static_cast<std::size_t>(i);
    const int offset = pos - pageStart_[k];
    if (offset >= static_cast<int>(lines_[k].size())) {
        return offset == static_cast<int>(lines_[k].size()) ? QChar('\r') : QChar('\n');
    }
    return document()->characterAt(docStart_[k] + offset);
}

int PageView::alignmentOfLine(int i) const {
    const Qt::Alignment a = document()->findBlockByNumber(i).blockFormat().alignment();
    if (a & Qt::AlignHCenter) {
        return 1;
    }
    if (a & Qt::AlignRight) {
        return 2;
    }
    return 0;
}

void PageView::setBaseFont(const WinFont& font) {
    base_ = font;
    setFont(ToQFont(font));
    setCurrentCharFormat(formatOf(font));
}

void PageView::setWordWrap(bool on) {
    wrap_ = on;
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void PageView::setBothScrollBars(bool both) {
    bothBars_ = both;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void PageView::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String(" ")) {
        emit spacePressed();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void PageView::contextMenuEvent(QContextMenuEvent* event) {
    if (popup_ == nullptr) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    emit popupAboutToShow();
    popup_->exec(event->globalPos());
}

}  // namespace cantrix
