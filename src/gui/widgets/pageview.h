#pragma once

#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/library/pagefind.h"
#include "core/library/pagezoom.h"
#include "core/library/songpage.h"
#include "core/settings/winfont.h"

class QLabel;
class QMenu;

namespace cantrix {

// A read-only rich-text page built from 8-bit lines.
//
// Positions follow the classic rich-edit model: every line break counts two
// positions, CR and LF, and the whole text is every line followed by CR LF.
// The view maps them onto the document so that each visible character gets
// exactly the attributes of the ranges it lies in; a break takes a range's
// attributes when the range covers its CR. The lines are kept as bytes and
// decoded for display with the code page of the character set of the font
// that formats them.
class PageView : public QTextEdit {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    // While hidden, filling and selecting do not repaint; showing repaints once.
    void hideView();
    void showView();
    bool isViewShown() const { return shown_; }

    void clearPage();
    // 0 left, 1 centre, 2 right; applies to the lines appended afterwards.
    void setParagraphAlignment(int align);
    int paragraphAlignment() const { return align_; }
    void appendLine(std::string_view line);
    void appendLines(const std::vector<std::string>& lines);
    // Replaces the page with `lines` in the current alignment and gives each
    // range its font in turn, with the result of appending the lines and then
    // selecting each range and applying its font, character by character and
    // break by break. The document is built in one edit, so it is laid out
    // once, whatever the number of lines.
    void setPage(std::vector<std::string> lines, const std::vector<PageFontRange>& ranges);
    // Replaces the page with `page`, drawn in one edit (FillPageDocument); a
    // long page is drawn off the GUI thread, which meanwhile goes on with its
    // events. False when another page was shown meanwhile, which then stays.
    bool showPage(const SongPage& page);
    // The same, keeping the page given rather than a copy.
    bool showPage(std::shared_ptr<const SongPage> page);
    // While on, a long page shown while the view is hidden is drawn on a
    // thread of its own, and the GUI thread goes on at once with the page's
    // first lines in the view. The view takes the drawn page in when
    // anything asks it for its page (settlePage), or once it is drawn and
    // those first lines have been painted. The first page at start-up is
    // drawn so while the remaining windows are built and the window shows.
    void setDrawsHiddenPagesAside(bool on) { drawsHiddenAside_ = on; }
    // Takes in a page being drawn aside, waiting for it; nothing when none
    // is.
    void settlePage();
    ~PageView() override;

    int lineCount() const { return static_cast<int>(shownLines().size()); }
    const std::string& line(int i) const { return shownLines().at(static_cast<std::size_t>(i)); }
    // Every line followed by CR LF.
    std::string wholeText() const;
    int textLength() const;

    // Selection in page positions. A length of 0 puts the caret at `start`
    // and scrolls it into view.
    void select(int start, int length);
    void selectAll();
    int selStart() const;
    int selLength() const;

    // Copies colour, face name, character set, style, size and pitch of
    // `font` to the selected characters.
    void applyFontToSelection(const WinFont& font);
    // The attributes of the character at page position `pos` (a break: of
    // its CR), and the character itself as displayed.
    WinFont attributesAt(int pos) const;
    QChar displayedCharAt(int pos) const;
    int alignmentOfLine(int i) const;

    // The view's own font: text is appended in it.
    void setBaseFont(const WinFont& font);
    const WinFont& baseFont() const { return base_; }

    bool wordWrap() const { return wrap_; }
    void setWordWrap(bool on);
    // Both scroll bars, or the vertical one only; either way always shown.
    void setBothScrollBars(bool both);
    bool bothScrollBars() const { return bothBars_; }

    void setPopupMenu(QMenu* menu) { popup_ = menu; }

    // The zoom the page is drawn at, in percent of its fonts' sizes. A change
    // draws the page again with the line at the top of the view kept there;
    // the page's fonts (what attributesAt reads) are drawn scaled.
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    // Shows `text` (the zoom, say) in the view's top right corner for a
    // moment.
    void flashNote(const QString& text);
    // The note in the corner, for tests; hidden when none shows.
    const QLabel* note() const { return note_; }

    // Marks every occurrence in `matches` on the page at once, `current`
    // (an index, -1 for none) in a stronger colour; an empty list removes
    // the marks.
    void setHighlights(const std::vector<PageMatch>& matches, int current);
    const std::vector<PageMatch>& highlights() const { return highlights_; }
    // Scrolls the view so that page position `pos` lies within it, in the
    // middle where it was out of view.
    void revealPosition(int pos);
    // The page position of the character at the view's top left.
    int topPosition() const;

    // Document positions of page positions, for the view's own use and tests.
    int toDocumentPosition(int pos) const;
    int toPagePosition(int docPos) const;

signals:
    void spacePressed();
    // The user moved the caret or the selection (not the program).
    void userSelectionChanged(cantrix::PageSelection selection);
    void popupAboutToShow();
    // Ctrl with the wheel turned over the page: whole zoom steps, positive
    // to zoom in.
    void zoomStepsRequested(int steps);
    // The mouse's back (-1) or forward (+1) button over the page.
    void songStepRequested(int step);
    // The user scrolled the page (the wheel, the scroll bar, a key that
    // moves the view), as opposed to the program.
    void userScrolled();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTextCharFormat formatOf(const WinFont& font) const;
    int lineAtPagePosition(int pos) const;
    // Calls visit(line, from, to, breakCovered) for every line the page
    // range [fromPage, toPage) reaches: [from, to) is the part of the line's
    // text it covers (empty when it covers none), and breakCovered tells
    // whether it covers the line's break.
    template <typename Visit>
    void forEachLineIn(int fromPage, int toPage, Visit visit) const;
    int docEnd() const;
    // A long page is laid out from its top in steps between events once it
    // is shown. Until the layout reaches its end, Qt's document maps a point
    // on the page's top edge to the end of the page, so the line at the top
    // and a click lay out the rest first.
    void finishLayout() const;
    // A new document holding `page` at `zoom`, drawn off the GUI thread.
    std::unique_ptr<QTextDocument> drawAside(std::shared_ptr<const SongPage> page, int zoom) const;
    // The work of drawing `page` at `zoom` into a new document for this
    // view, to run on another thread.
    std::function<std::unique_ptr<QTextDocument>()> drawingOf(std::shared_ptr<const SongPage> page,
                                                              int zoom) const;
    // Puts `drawn` in the place of the view's document.
    void takeDocument(std::unique_ptr<QTextDocument> drawn);
    // Takes in the page drawn aside if it is drawn and its first lines have
    // been painted.
    void takeDrawnPageWhenReady();
    // What a const reader needs: the page being drawn taken in first.
    void settle() const { const_cast<PageView*>(this)->settlePage(); }

    // The lines on the page: the shown page's, or, once the page is cleared
    // or lines are appended, the view's own.
    const std::vector<std::string>& shownLines() const {
        return linesOfPage_ ? page_->lines() : ownLines_;
    }
    std::vector<std::string>& ownLines();

    std::vector<std::string> ownLines_;
    bool linesOfPage_ = false;
    std::vector<int> pageStart_;  // page position of each line's first character
    std::vector<int> docStart_;   // document position of the same
    int align_ = 0;
    WinFont base_;
    bool shown_ = true;
    bool wrap_ = true;
    bool bothBars_ = false;
    // The page range of the last select(), which the document cannot hold
    // when it covers the final break.
    int selFromPage_ = 0;
    int selToPage_ = 0;
    QMenu* popup_ = nullptr;
    // The program is moving the cursor: no user selection to report.
    int programMoves_ = 0;
    // Counts the pages asked for, to tell whether one drawn off the GUI
    // thread is still the one to show.
    unsigned pagesAsked_ = 0;

    void placeNote();
    // The page shown, kept to draw it again at another zoom.
    std::shared_ptr<const SongPage> page_ = std::make_shared<const SongPage>();
    int zoom_ = kDefaultPageZoom;
    WheelZoomSteps wheelSteps_;
    QLabel* note_ = nullptr;  // the zoom shown briefly in the corner
    QTimer noteTimer_;
    QTimer takeInTimer_;  // takes the page drawn aside in after a paint
    std::vector<PageMatch> highlights_;
    int currentHighlight_ = -1;
    bool drawsHiddenAside_ = false;
    // A page being drawn on its own thread, and whether the caret is to be
    // placed (at selFromPage_ .. selToPage_) once it is taken in.
    struct PendingPage;
    std::unique_ptr<PendingPage> pending_;
};

}  // namespace cantrix
