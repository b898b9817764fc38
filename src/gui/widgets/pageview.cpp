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
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "core/shell/workahead.h"
#include "gui/widgets/offthread.h"
#include "gui/widgets/pagedocument.h"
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
// Pages of this many lines or more are drawn off the GUI thread.
constexpr std::size_t kLinesDrawnAside = 400;
// While a hidden view's long page is drawn aside, its first lines are shown
// meanwhile: more than a screen holds at the smallest font.
constexpr std::size_t kHeadLines = 200;
static_assert(kHeadLines < kLinesDrawnAside);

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
    note_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette notePalette = note_->palette();
    notePalette.setColor(QPalette::Window, QColor(255, 255, 225));
    notePalette.setColor(QPalette::WindowText, Qt::black);
    note_->setPalette(notePalette);
    note_->hide();
    takeInTimer_.setSingleShot(true);
    takeInTimer_.setInterval(0);
    connect(&takeInTimer_, &QTimer::timeout, this, [this] { takeDrawnPageWhenReady(); });
    noteTimer_.setSingleShot(true);
    noteTimer_.setInterval(kNoteMilliseconds);
    connect(&noteTimer_, &QTimer::timeout, note_, &QWidget::hide);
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
    settle();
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
    if (shownLines().empty()) {
        c.setBlockFormat(block);
        c.setBlockCharFormat(chars);
        pageStart_.push_back(0);
        docStart_.push_back(0);
    } else {
        const int len = static_cast<int>(shownLines().back().size());
        pageStart_.push_back(pageStart_.back() + len + 2);
        docStart_.push_back(docStart_.back() + len + 1);
        c.insertBlock(block, chars);
    }
    c.insertText(CodePage::forCharset(base_.charset).decode(line), chars);
    ownLines().emplace_back(line);
}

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

void PageView::setPage(std::vector<std::string> lines, const std::vector<PageFontRange>& ranges) {
    showPage(SongPage(std::move(lines), ranges, align_, base_));
}

struct PageView::PendingPage {
    ~PendingPage() {
        if (worker.joinable()) {
            worker.join();
        }
    }
    std::unique_ptr<QTextDocument> drawn;
    std::thread worker;
    bool placeCaret = false;
    // Whether the worker is done, and whether the first lines shown meanwhile
    // have been painted.
    std::atomic<bool> done = false;
    bool headPainted = false;
    // The page size the first lines are laid out at, unless the view has
    // been given one as it shows.
    QSizeF headPageSize;
};

PageView::~PageView() = default;

std::function<std::unique_ptr<QTextDocument>()> PageView::drawingOf(
    std::shared_ptr<const SongPage> page, int zoom) const {
    // The new document starts as the view's own: its font, options and
    // margin. The worker draws from copies of those, and from the page,
    // which no one changes.
    const QTextDocument& now = *document();
    return
        [page = std::move(page), zoom, font = now.defaultFont(), option = now.defaultTextOption(),
         margin = now.documentMargin(), colours = palette(), guiThread = thread()] {
            auto doc = std::make_unique<QTextDocument>();
            doc->setUndoRedoEnabled(false);
            doc->setDefaultFont(font);
            doc->setDefaultTextOption(option);
            doc->setDocumentMargin(margin);
            // Filled with a page size of nothing, the document is not laid out
            // here: the view lays it out at its own width as it takes it in.
            doc->setPageSize(QSizeF(0, 0));
            FillPageDocument(*doc, *page, colours, zoom);
            doc->moveToThread(guiThread);
            return doc;
        };
}

std::unique_ptr<QTextDocument> PageView::drawAside(std::shared_ptr<const SongPage> page,
                                                   int zoom) const {
    std::unique_ptr<QTextDocument> drawn;
    const auto draw = drawingOf(std::move(page), zoom);
    RunOffGuiThread([&drawn, &draw] { drawn = draw(); });
    return drawn;
}

void PageView::takeDocument(std::unique_ptr<QTextDocument> drawn) {
    // The view owns the new document; the old one goes once it has been
    // let go of, after the events in hand.
    QTextDocument* old = document();
    drawn->setParent(this);
    old->setParent(nullptr);
    setDocument(drawn.release());
    old->deleteLater();
    // Taking its place lays it out from its top: what shows at once, the
    // rest in steps between the events of the GUI thread, as a page filled
    // in place (finishLayout).
}

void PageView::settlePage() {
    if (!pending_) {
        return;
    }
    const std::unique_ptr<PendingPage> pending = std::move(pending_);
    pending->worker.join();
    // The whole page takes the place of its first lines where they stand.
    const int scrolled = verticalScrollBar()->value();
    ++programMoves_;
    takeDocument(std::move(pending->drawn));
    if (scrolled != 0) {
        finishLayout();
        verticalScrollBar()->setValue(scrolled);
    }
    --programMoves_;
    if (pending->placeCaret) {
        select(selFromPage_, selToPage_ - selFromPage_);
    }
}

void PageView::takeDrawnPageWhenReady() {
    if (pending_ && pending_->done && pending_->headPainted) {
        settlePage();
    }
}

void PageView::showEvent(QShowEvent* event) {
    if (pending_ && document()->pageSize() == QSizeF(0, 0)) {
        document()->setPageSize(pending_->headPageSize);
    }
    QTextEdit::showEvent(event);
}

void PageView::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    if (pending_ && !pending_->headPainted) {
        // The first lines are on the screen: the whole page can come in
        // once drawn. A timer, not a queued call, which would come before
        // the events in hand and what the paint itself queued.
        pending_->headPainted = true;
        takeInTimer_.start();
    }
}

bool PageView::showPage(const SongPage& page) {
    return showPage(std::make_shared<const SongPage>(page));
}

bool PageView::showPage(std::shared_ptr<const SongPage> shared) {
    const SongPage& page = *shared;
    settlePage();
    const unsigned asked = ++pagesAsked_;
    // A long page is drawn into a document of its own off the GUI thread,
    // which goes on painting the page shown until then, and takes that
    // page's place in one step. A view not on the screen has nothing to
    // paint meanwhile: its page is drawn in place, which lays out only what
    // shows before the first paint, or, where told so (the first page at
    // start-up), aside while the GUI thread goes on with other work.
    std::unique_ptr<QTextDocument> drawn;
    const int zoom = zoom_;
    const bool longPage = page.lines().size() >= kLinesDrawnAside;
    if (longPage && isVisible()) {
        drawn = drawAside(shared, zoom);
        if (asked != pagesAsked_) {
            return false;  // another page was shown meanwhile
        }
        if (zoom != zoom_) {
            drawn.reset();  // drawn at a zoom that has changed since
        }
    } else if (longPage && drawsHiddenAside_) {
        // Hidden, the view has nothing to paint yet: the GUI thread goes on,
        // with the page's first lines in the view should it show before
        // the page is drawn.
        auto pending = std::make_unique<PendingPage>();
        PendingPage* p = pending.get();
        pending->worker = std::thread([this, p, draw = drawingOf(shared, zoom)] {
            // The window's first paint comes first.
            PutThisThreadBehindStartUp();
            p->drawn = draw();
            p->done = true;
            // The view outlives the worker: it joins it before it goes.
            QMetaObject::invokeMethod(
                this, [this] { takeDrawnPageWhenReady(); }, Qt::QueuedConnection);
        });
        pending_ = std::move(pending);
    }
    ++programMoves_;
    selFromPage_ = selToPage_ = 0;
    align_ = page.align();
    const std::size_t n = page.lines().size();
    pageStart_.resize(n);
    docStart_.resize(n);
    int doc = 0;
    for (std::size_t k = 0; k < n; ++k) {
        pageStart_[k] = page.lineStart(static_cast<int>(k));
        docStart_[k] = doc;
        doc += static_cast<int>(page.lines()[k].size()) + 1;
    }
    page_ = std::move(shared);
    linesOfPage_ = true;
    ownLines_.clear();
    highlights_.clear();
    currentHighlight_ = -1;
    setExtraSelections({});
    if (drawn) {
        takeDocument(std::move(drawn));
    } else {
        // With a page size of nothing (0 by 0; an invalid size would still
        // be laid out) the document's layout waits: the page is filled
        // without laying out a line. Given its size back, the document is
        // laid out from its top: what shows at once, the rest in steps
        // between the events of the GUI thread, so that a long page does
        // not hold the window still. A page drawn aside shows its first
        // lines meanwhile, drawn as the whole page draws them.
        QTextDocument& shown = *document();
        const QSizeF pageSize = shown.pageSize();
        shown.setPageSize(QSizeF(0, 0));
        if (pending_) {
            const std::vector<std::string>& all = page.lines();
            FillPageDocument(
                shown,
                SongPage(std::vector<std::string>(all.begin(), all.begin() + kHeadLines),
                         page.ranges(), page.align(), page.baseFont()),
                palette(), zoom_);
            // The text filled in carried the view's cursor to its end: the
            // lines show from the top, as the caret will be placed on the
            // whole page.
            setTextCursor(QTextCursor(&shown));
            // Laid out as the view shows, at its width then (the view sizes
            // its page as a resize reaches it), or when it is taken in.
            pending_->headPageSize = pageSize;
        } else {
            FillPageDocument(shown, page, palette(), zoom_);
            shown.setPageSize(pageSize);
        }
    }
    if (n == 0) {
        setCurrentCharFormat(formatOf(base_));
    }
    --programMoves_;
    return true;
}

std::string PageView::wholeText() const {
    std::string text;
    text.reserve(static_cast<std::size_t>(textLength()));
    for (const std::string& l : shownLines()) {
        text.append(l).append("\r\n");
    }
    return text;
}

int PageView::textLength() const {
    const std::vector<std::string>& lines = shownLines();
    return lines.empty() ? 0 : pageStart_.back() + static_cast<int>(lines.back().size()) + 2;
}

int PageView::lineAtPagePosition(int pos) const {
    auto it = std::upper_bound(pageStart_.begin(), pageStart_.end(), pos);
    return std::max(0, static_cast<int>(it - pageStart_.begin()) - 1);
}

int PageView::docEnd() const {
    settle();
    return document()->characterCount() - 1;
}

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
    c.setPosition(std::min(anchor, docEnd()));
    c.setPosition(std::min(position, docEnd()), QTextCursor::KeepAnchor);
    setTextCursor(c);
    setHighlights(std::vector<PageMatch>(highlights_), currentHighlight_);
    // Laid out to the end, so that the scroll bar has its new range, then
    // the line that was at the top is put there again.
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    layout->blockBoundingRect(document()->lastBlock());
    const QTextBlock block = document()->findBlock(std::min(topDoc, docEnd()));
    qreal top = layout->blockBoundingRect(block).top();
    if (const QTextLayout* lines = block.layout(); lines != nullptr && lines->lineCount() > 0) {
        const QTextLine line = lines->lineForTextPosition(topDoc - block.position());
        if (line.isValid()) {
            top += line.y();
        }
    }
    verticalScrollBar()->setValue(static_cast<int>(std::lround(top)));
    --programMoves_;
}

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
    note_->move(std::max(area.left(), area.right() - note_->width() - 4), area.top() + 4);
}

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
    finishLayout();
    QTextEdit::mousePressEvent(event);
}

void PageView::resizeEvent(QResizeEvent* event) {
    // A page being drawn aside is laid out at the new width as it comes in.
    QTextEdit::resizeEvent(event);
    placeNote();
}

void PageView::contextMenuEvent(QContextMenuEvent* event) {
    settle();
    if (popup_ == nullptr) {
        QTextEdit::contextMenuEvent(event);
        return;
    }
    emit popupAboutToShow();
    popup_->exec(event->globalPos());
}

}  // namespace cantrix
