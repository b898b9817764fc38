// How the page view draws a page into its document: in place, or into a
// document of its own on another thread, which then takes the shown one's
// place; and, at start-up, the page's first lines shown until the rest is
// drawn.

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

#include "core/shell/workahead.h"
#include "gui/widgets/offthread.h"
#include "gui/widgets/pagedocument.h"
#include "gui/widgets/pageview.h"
#include "gui/widgets/pendingpage.h"

namespace cantrix {

namespace {

// Pages of this many lines or more are drawn off the GUI thread.
constexpr std::size_t kLinesDrawnAside = 400;
// While a hidden view's long page is drawn aside, its first lines are shown
// meanwhile: more than a screen holds at the smallest font.
constexpr std::size_t kHeadLines = 200;
static_assert(kHeadLines < kLinesDrawnAside);

}  // namespace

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
        pending->worker = StartThreadAhead([this, p, draw = drawingOf(shared, zoom)] {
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

}  // namespace cantrix
