#include "gui/widgets/pageview.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "gui/widgets/pagedocument.h"
#include "platform/codepage.h"
#include "platform/qtfont.h"

namespace cantrix {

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
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        if (programMoves_ == 0) {
            emit userSelectionChanged({selStart(), selLength()});
        }
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (programMoves_ == 0) {
            emit userSelectionChanged({selStart(), selLength()});
        }
    });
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
    block.setAlignment(ToQtAlignment(align_));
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
    showPage(SongPage(std::move(lines), ranges, align_, base_));
}

void PageView::showPage(const SongPage& page) {
    ++programMoves_;
    selFromPage_ = selToPage_ = 0;
    align_ = page.align();
    lines_ = page.lines();
    const std::size_t n = lines_.size();
    pageStart_.resize(n);
    docStart_.resize(n);
    int doc = 0;
    for (std::size_t k = 0; k < n; ++k) {
        pageStart_[k] = page.lineStart(static_cast<int>(k));
        docStart_[k] = doc;
        doc += static_cast<int>(lines_[k].size()) + 1;
    }
    // With no page size the document's layout waits: the page is filled
    // without laying out a line. Given its size back, the document is laid out
    // from its top: what shows at once, the rest in steps between the events
    // of the GUI thread, so that a long page does not hold the window still.
    QTextDocument& shown = *document();
    const QSizeF pageSize = shown.pageSize();
    shown.setPageSize(QSizeF());
    FillPageDocument(shown, page, palette());
    shown.setPageSize(pageSize);
    if (n == 0) {
        setCurrentCharFormat(formatOf(base_));
    }
    --programMoves_;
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
    ++programMoves_;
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
    --programMoves_;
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
    return PageCharFormat(font, palette());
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
    return FontOfPageCharFormat(fmt);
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
