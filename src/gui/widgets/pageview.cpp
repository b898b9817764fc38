/*
 * Shows a song page in a read-only text document and translates between two numberings of its
 * text: page positions, where a line ends in CR LF, and document positions, where a break is one
 * separator. pageStart_ and docStart_ hold the start of each line in both numberings and must stay
 * in step with the text; selection, highlights and font changes are worked out through them. Whole
 * pages come in through showPage(), single lines through appendLine(). While select(), setZoom()
 * or showPage() moves the cursor, programMoves_ is above zero, which keeps userSelectionChanged
 * silent. Most methods call settle() before they touch the document.
 */
#include "gui/widgets/pageview.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/widgets/pagedocument.h"
#include "gui/widgets/pendingpage.h"
#include "platform/codepage.h"
#include "platform/qtfont.h"

namespace cantrix {

namespace {

// How long the note in the corner stays.
constexpr int kNoteMilliseconds = 1500;
// The marks of the find bar's occurrences: all of them, and the one the
// user stands on.
const QColor kMatchColour(255, 236, 110);
const QColor kCurrentMatchColour(255, 150, 40);
// The point whose line is the line at the top of the view: a pixel into
// it, so that a line whose top lies exactly at the view's top counts, not
// the one ending there.
const QPoint kTopOfView(0, 1);

}  // namespace

PageView::PageView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    // Set after setReadOnly(), which picks interaction flags of its own. The keyboard flag gives
    // the read-only text a cursor that the keys can move.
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
    // Comes after setPalette(), since formatOf() builds its format from the view's palette.
    setBaseFont(WinFont{});
    // Both signals are connected because a caret that moves with nothing selected changes no
    // selection. One move by the user can fire both, so a receiver may get the same range twice.
    // The range is a start and a length in page positions.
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
    // The scroll bar acts for the user alone: its arrows, its track, its
    // thumb dragged, and the wheel turned over the page.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { emit userScrolled(); });
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("ZoomNote"));
    note_->setAutoFillBackground(true);
    note_->setFrameStyle(QFrame::Box | QFrame::Plain);
    note_->setMargin(3);
    // Clicks on the note go through to the page under it.
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette notePalette = note_->palette();
    notePalette.setColor(QPalette::Window, QColor(255, 255, 225));
    notePalette.setColor(QPalette::WindowText, Qt::black);
    note_->setPalette(notePalette);
    note_->hide();
    takeInTimer_.setSingleShot(true);
    // paintEvent() starts this timer once the first lines are painted, and the worker queues a
    // call of its own once the page is drawn. Whichever comes second finds both conditions met and
    // takes the page in.
    takeInTimer_.setInterval(0);
    connect(&takeInTimer_, &QTimer::timeout, this, [this] { takeDrawnPageWhenReady(); });
    noteTimer_.setSingleShot(true);
    noteTimer_.setInterval(kNoteMilliseconds);
    connect(&noteTimer_, &QTimer::timeout, note_, &QWidget::hide);
}

// Only painting stops: isVisible() stays true, so showPage() still treats the view as one on the
// screen. shown_ makes repeated calls harmless.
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
    settle();
    // A showPage() still waiting for its drawing compares this count when it resumes, finds it
    // changed and drops its page.
    ++pagesAsked_;
    document()->clear();
    ownLines_.clear();
    linesOfPage_ = false;
    pageStart_.clear();
    docStart_.clear();
    selFromPage_ = selToPage_ = 0;
    QTextCursor c(document());
    c.setBlockCharFormat(formatOf(base_));
    setCurrentCharFormat(formatOf(base_));
}

// Touches no line already shown. appendLine() and setPage() read the value later, and showPage()
// replaces it with the alignment of its page.
void PageView::setParagraphAlignment(int align) {
    align_ = align;
}

void PageView::appendLine(std::string_view line) {
    settle();
    QTextBlockFormat block;
    block.setAlignment(ToQtAlignment(align_));
    QTextCharFormat chars = formatOf(base_);
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    // An empty document already has one block. The first line takes that one over, as inserting
    // another would leave a blank line above it.
    if (shownLines().empty()) {
        c.setBlockFormat(block);
        c.setBlockCharFormat(chars);
        pageStart_.push_back(0);
        docStart_.push_back(0);
    } else {
        const int len = static_cast<int>(shownLines().back().size());
        // The next line starts after the previous line's text and its CR LF, or in the document
        // after its single separator. After "ab" at 0, the next line starts at page position 4 and
        // document position 3. Lengths are counted in bytes, so the document table holds only if
        // decode() gives one UTF-16 unit per byte.
        pageStart_.push_back(pageStart_.back() + len + 2);
        docStart_.push_back(docStart_.back() + len + 1);
        c.insertBlock(block, chars);
    }
    c.insertText(CodePage::forCharset(base_.charset).decode(line), chars);
    // Added last: the branch above needs shownLines() to end with the previous line, whose length
    // places this one.
    ownLines().emplace_back(line);
}

// Copies on the first change: the SongPage on show is shared and const, so its lines are copied
// once before they are added to. From then on linesOfPage_ is false and the copy is used, until
// showPage() sets it again.
std::vector<std::string>& PageView::ownLines() {
    if (linesOfPage_) {
        ownLines_ = page_->lines();
        linesOfPage_ = false;
    }
    return ownLines_;
}

void PageView::appendLines(const std::vector<std::string>& lines) {
    settle();
    for (const std::string& l : lines) {
        appendLine(l);
    }
}

template <typename Visit>
void PageView::forEachLineIn(int fromPage, int toPage, Visit visit) const {
    const std::vector<std::string>& lines = shownLines();
    for (std::size_t k = static_cast<std::size_t>(lineAtPagePosition(fromPage)); k < lines.size();
         ++k) {
        const int start = pageStart_[k];
        if (start >= toPage) {
            break;
        }
        const int len = static_cast<int>(lines[k].size());
        const int a = std::max(fromPage, start) - start;
        const int b = std::min(toPage, start + len) - start;
        const int cr = start + len;
        visit(k, a, std::max(a, b), fromPage <= cr && cr < toPage);
    }
}

// The page takes its alignment and base font from align_ and base_, so setParagraphAlignment() and
// setBaseFont() have to be called before this.
void PageView::setPage(std::vector<std::string> lines, const std::vector<PageFontRange>& ranges) {
    showPage(std::make_shared<const SongPage>(std::move(lines), ranges, align_, base_));
}

std::string PageView::wholeText() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(textLength()));
    for (const std::string& l : shownLines()) {
        text.append(l).append("\r\n");
    }
    return text;
}

// Counts the CR LF after the last line too, matching wholeText(): no lines give 0, a single empty
// line gives 2.
int PageView::textLength() const {
    const std::vector<std::string>& lines = shownLines();
    return lines.empty() ? 0 : pageStart_.back() + static_cast<int>(lines.back().size()) + 2;
}

int PageView::lineAtPagePosition(int pos) const {
    auto it = std::upper_bound(pageStart_.begin(), pageStart_.end(), pos);
    return std::max(0, static_cast<int>(it - pageStart_.begin()) - 1);
}

// The last position a cursor can take: characterCount() includes the separator that Qt keeps at
// the end of a document.
int PageView::docEnd() const {
    settle();
    return document()->characterCount() - 1;
}

// For lines "ab" and "cde", page starts are 0 and 4 and document starts 0 and 3. Page position 2,
// the CR, gives 2; position 3, the LF, gives 3, the same as position 4.
int PageView::toDocumentPosition(int pos) const {
    settle();
    if (shownLines().empty() || pos <= 0) {
        return 0;
    }
    const int i = lineAtPagePosition(pos);
    const int offset = pos - pageStart_[static_cast<std::size_t>(i)];
    const int len = static_cast<int>(shownLines()[static_cast<std::size_t>(i)].size());
    // A CR sits where the document keeps the break; an LF is where the next
    // line starts.
    const int doc = docStart_[static_cast<std::size_t>(i)] + std::min(offset, len + 1);
    // The last line has no separator after it. In the example above, page position 9, the end of
    // the text, comes to 3 + 4 = 7 and is brought back to 6.
    return std::min(doc, docEnd());
}

int PageView::toPagePosition(int docPos) const {
    settle();
    if (shownLines().empty() || docPos <= 0) {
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
    if (pending_) {
        // Placed once the page is taken in.
        pending_->placeCaret = true;
        --programMoves_;
        return;
    }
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
    settle();
    return toPagePosition(textCursor().selectionStart());
}

int PageView::selLength() const {
    settle();
    const QTextCursor c = textCursor();
    return toPagePosition(c.selectionEnd()) - toPagePosition(c.selectionStart());
}

QTextCharFormat PageView::formatOf(const WinFont& font) const {
    return PageCharFormat(font, palette());
}

void PageView::applyFontToSelection(const WinFont& font) {
    settle();
    if (shownLines().empty()) {
        return;
    }
    // Work from the page range of the last select() while the cursor still
    // shows it: the document cannot represent the final break.
    int fromPage = selFromPage_;
    // With "ab" and "cde" all selected, the stored range ends at 9 but the cursor reads back as 7,
    // which would leave out the last CR at 7 and its font. If the user has since moved the
    // selection, the cursor's range counts instead.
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
        // The text is decoded afresh from the line's bytes, since another character set can show
        // the same bytes as other characters. The replacement must be as long as what it replaces,
        // or docStart_ would be wrong for the lines still to come.
        if (a < b) {
            QTextCursor c(document());
            c.setPosition(docStart_[k] + a);
            c.setPosition(docStart_[k] + b, QTextCursor::KeepAnchor);
            c.insertText(cp.decode(std::string_view(shownLines()[k])
                                       .substr(static_cast<std::size_t>(a),
                                               static_cast<std::size_t>(b - a))),
                         fmt);
        }
        if (breakCovered) {
            // The break takes the font too: it sizes an empty line.
            const int len = static_cast<int>(shownLines()[k].size());
            QTextCursor c(document());
            c.setPosition(docStart_[k] + len);
            c.setBlockCharFormat(fmt);
            // The separator carries the font on to the block that follows. The last line has none,
            // so only its block format is set.
            if (k + 1 < shownLines().size()) {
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
    settle();
    WinFont f;
    if (shownLines().empty() || pos < 0 || pos >= textLength()) {
        return f;
    }
    const int i = lineAtPagePosition(pos);
    const auto k = static_cast<std::size_t>(i);
    const int offset = pos - pageStart_[k];
    const QTextBlock block = document()->findBlockByNumber(i);
    // A position on the CR or LF keeps this format, the font of the break. One within the text
    // takes the format of the fragment that holds it. Blocks and lines have the same numbers, one
    // block for each line.
    QTextCharFormat fmt = block.charFormat();
    if (offset < static_cast<int>(shownLines()[k].size())) {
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

// The document holds one separator where the page has CR LF, so both characters are made up here:
// after "ab", position 2 gives CR and position 3 gives LF. Outside the page the result is a null
// character.
QChar PageView::displayedCharAt(int pos) const {
    settle();
    if (shownLines().empty() || pos < 0 || pos >= textLength()) {
        return {};
    }
    const int i = lineAtPagePosition(pos);
    const auto k = static_cast<std::size_t>(i);
    const int offset = pos - pageStart_[k];
    if (offset >= static_cast<int>(shownLines()[k].size())) {
        return offset == static_cast<int>(shownLines()[k].size()) ? QChar('\r') : QChar('\n');
    }
    return document()->characterAt(docStart_[k] + offset);
}

int PageView::alignmentOfLine(int i) const {
    settle();
    const Qt::Alignment a = document()->findBlockByNumber(i).blockFormat().alignment();
    if (a & Qt::AlignHCenter) {
        return 1;
    }
    if (a & Qt::AlignRight) {
        return 2;
    }
    return 0;
}

// Lines already filled in keep the formats they were given. The new font serves lines appended
// later, cleared pages and setPage().
void PageView::setBaseFont(const WinFont& font) {
    settle();
    base_ = font;
    setFont(ToQFont(font));
    setCurrentCharFormat(formatOf(font));
}

void PageView::setWordWrap(bool on) {
    settle();
    wrap_ = on;
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void PageView::setBothScrollBars(bool both) {
    bothBars_ = both;
    // Always shown, so the width for wrapping does not change when the text grows past the view's
    // height.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void PageView::keyPressEvent(QKeyEvent* event) {
    settle();
    if (event->text() == QLatin1String(" ")) {
        emit spacePressed();
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Sent before the text edit acts on the key, and also when the view is already at its
            // end and will not move.
            if (!(event->modifiers() & Qt::AltModifier)) {
                emit userScrolled();
            }
            break;
        default:
            break;
    }
    QTextEdit::keyPressEvent(event);
}

void PageView::setZoom(int percent) {
    settle();
    // Clamped before the comparison, so asking again for more than the limit changes nothing and
    // does not refill the document.
    percent = ClampPageZoom(percent);
    if (percent == zoom_) {
        return;
    }
    // Where the view stands: the character at its top left, and the
    // selection, both the same document positions at every zoom.
    finishLayout();
    const int topDoc = cursorForPosition(kTopOfView).position();
    const QTextCursor selection = textCursor();
    const int anchor = selection.anchor();
    const int position = selection.position();
    ++programMoves_;
    zoom_ = percent;
    FillPageDocument(*document(), *page_, palette(), zoom_);
    QTextCursor c(document());
    // Refilling clears the document and the old cursor's place with it, hence the plain numbers
    // saved above. Setting the anchor first and the position second keeps the direction in which
    // the selection was made.
    c.setPosition(std::min(anchor, docEnd()));
    c.setPosition(std::min(position, docEnd()), QTextCursor::KeepAnchor);
    setTextCursor(c);
    // The marks are cursors into the text just replaced, so they are built again. A copy is passed
    // because setHighlights() assigns highlights_ from its argument.
    setHighlights(std::vector<PageMatch>(highlights_), currentHighlight_);
    // Laid out to the end, so that the scroll bar has its new range, then
    // the line that was at the top is put there again.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    layout->blockBoundingRect(document()->lastBlock());
    const QTextBlock block = document()->findBlock(std::min(topDoc, docEnd()));
    qreal top = layout->blockBoundingRect(block).top();
    // In a wrapped paragraph the character may stand several lines below the top of its block, so
    // the offset of its line is added.
    if (const QTextLayout* lines = block.layout(); lines != nullptr && lines->lineCount() > 0) {
        const QTextLine line = lines->lineForTextPosition(topDoc - block.position());
        if (line.isValid()) {
            top += line.y();
        }
    }
    verticalScrollBar()->setValue(static_cast<int>(std::lround(top)));
    --programMoves_;
}

// The note is sized before it is placed, as placeNote() uses its width. Starting a running timer
// begins it anew, so a second note gets its full time.
void PageView::flashNote(const QString& text) {
    note_->setText(text);
    note_->adjustSize();
    placeNote();
    note_->show();
    note_->raise();
    noteTimer_.start();
}

void PageView::placeNote() {
    const QRect area = viewport()->geometry();
    // Sits 4 pixels in from the top right corner; a note wider than the page starts at the left
    // edge, so its beginning stays readable.
    note_->move(std::max(area.left(), area.right() - note_->width() - 4), area.top() + 4);
}

// Matches are in page positions, and `current` is an index into them; -1 marks none as current.
// The marks are extra selections laid over the text, so the fonts stored in the document stay as
// they are.
void PageView::setHighlights(const std::vector<PageMatch>& matches, int current) {
    settle();
    highlights_ = matches;
    currentHighlight_ = current;
    QList<QTextEdit::ExtraSelection> marks;
    marks.reserve(static_cast<qsizetype>(matches.size()));
    for (std::size_t i = 0; i < matches.size(); ++i) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(document());
        mark.cursor.setPosition(toDocumentPosition(matches[i].start));
        mark.cursor.setPosition(toDocumentPosition(matches[i].end()), QTextCursor::KeepAnchor);
        const bool isCurrent = static_cast<int>(i) == current;
        mark.format.setBackground(isCurrent ? kCurrentMatchColour : kMatchColour);
        mark.format.setForeground(Qt::black);
        marks.append(mark);
    }
    setExtraSelections(marks);
}

// Scrolls only if the position is out of sight, and then brings it to the middle: with a view 400
// high and the caret's centre at 650, the bar moves on by 450. Setting a bar's value does not fire
// actionTriggered, so userScrolled is not sent.
void PageView::revealPosition(int pos) {
    settle();
    QTextCursor c(document());
    c.setPosition(toDocumentPosition(pos));
    const QRect at = cursorRect(c);
    const QRect area = viewport()->rect();
    if (at.top() < area.top() || at.bottom() > area.bottom()) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + at.center().y() - area.height() / 2);
    }
    if (at.left() < area.left() || at.right() > area.right()) {
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() + at.center().x() - area.width() / 2);
    }
}

void PageView::finishLayout() const {
    settle();
    // Called for its effect: asking for the size makes Qt finish a layout it would otherwise do in
    // steps. The size itself is not used.
    document()->documentLayout()->documentSize();
}

int PageView::topPosition() const {
    settle();
    finishLayout();
    return toPagePosition(cursorForPosition(kTopOfView).position());
}

void PageView::wheelEvent(QWheelEvent* event) {
    settle();
    if (event->modifiers() & Qt::ControlModifier) {
        // The page's own zoom, never the text edit's.
        if (const int steps = wheelSteps_.take(event->angleDelta().y()); steps != 0) {
            emit zoomStepsRequested(steps);
        }
        // Accepted even when no whole step came of the turn; passed on, it would make the text
        // edit zoom by itself.
        event->accept();
        return;
    }
    wheelSteps_.reset();
    QTextEdit::wheelEvent(event);
}

void PageView::mousePressEvent(QMouseEvent* event) {
    settle();
    if (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) {
        emit songStepRequested(event->button() == Qt::BackButton ? -1 : 1);
        event->accept();
        return;
    }
    // The click is matched to a character by the layout, so the layout is completed first.
    finishLayout();
    QTextEdit::mousePressEvent(event);
}

void PageView::resizeEvent(QResizeEvent* event) {
    // A page being drawn aside is laid out at the new width as it comes in.
    QTextEdit::resizeEvent(event);
    // Follows the base class, which gives the viewport the new geometry that the note is placed
    // by.
    placeNote();
}

void PageView::contextMenuEvent(QContextMenuEvent* event) {
    settle();
    if (popup_ == nullptr) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    // Sent before exec(), which returns only when the menu has closed, so a receiver can still
    // bring the menu's items up to date.
    emit popupAboutToShow();
    popup_->exec(event->globalPos());
}

}  // namespace cantrix
