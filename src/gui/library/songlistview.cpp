/*
 * Draws a one-column list of entries by hand on a scroll area: rows are decoded from the model
 * when they are painted or read out, so no per-row widget exists. Geometry rests on two shared
 * values, top_ (the scroll bar's value, counted in rows) and rowHeight_. Keys, typed searches and
 * mouse drags all end in select(), which scrolls, repaints and tells accessibility clients.
 * userSelected is emitted by the input handlers alone, so a selection made by code stays silent.
 * The accessible classes serve rows on demand and must drop them when setItems replaces the
 * entries.
 */
#include "gui/library/songlistview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_map>

#include "core/library/search.h"
#include "platform/codepage.h"
#include "platform/qtfont.h"

namespace cantrix {

// The decoding methods use page_ without a null check, so it points at the ANSI code page until a
// list font brings its own.
SongListModel::SongListModel() : page_(&CodePage::ansi()) {}

// Rows are ints throughout the view, so a longer list is cut at INT_MAX instead of wrapping to a
// negative count.
int SongListModel::rowCount() const {
    return static_cast<int>(std::min<std::size_t>(items_.size(), INT_MAX));
}

QString SongListModel::decode(std::string_view bytes) const {
    return page_->decode(bytes);
}

// A row out of range gives an empty string, so callers may pass -1 for "no selection", as the
// accessible list does.
QString SongListModel::text(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    // The view may point into this buffer, so it has to outlive the decode.
    std::string scratch;
    return page_->decode(items_.view(static_cast<std::size_t>(row), scratch));
}

namespace {

// Rows a screen reader has asked for keep an interface (and an id on the
// accessibility bus) until this many others have been asked for after them:
// the list itself keeps nothing per row, whatever its length.
constexpr std::size_t kRowInterfaceCache = 1024;

// One row as a screen reader sees it: a list item whose name is the entry as
// the list shows it. It holds only its row number and reads the list each
// time it is asked.
class SongListRowAccessible : public QAccessibleInterface {
public:
    SongListRowAccessible(SongListView* list, int row) : list_(list), row_(row) {}

    int row() const { return row_; }
    const SongListView* list() const { return list_; }

    // list_ turns null by itself when the widget is destroyed, and the row can fall off the end
    // when a shorter list is set. The methods that read the list test for this first, as a client
    // may hold a row longer than it exists.
    bool isValid() const override { return list_ != nullptr && row_ < list_->count(); }
    // A row has no QObject of its own; events name it as a child index of the list instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* owner = parent();
        return owner != nullptr ? owner->window() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return list_ != nullptr ? QAccessible::queryAccessibleInterface(list_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) {
            return {};
        }
        return list_->model().text(row_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Screen coordinates of the visible part of the row. With rows 20 high in a viewport 50 high,
    // the third visible row spans y 40 to 59 and is reported 10 high; a row scrolled out of view
    // gives an empty rectangle.
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QWidget* viewport = list_->viewport();
        const QRect r = list_->rowRect(row_).intersected(viewport->rect());
        return r.isEmpty() ? QRect() : QRect(viewport->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = row_ == list_->selectedRow();
        // The same rule as focusChild and announceFocus: the focus is on the selected row while
        // the list has the keyboard focus.
        s.focused = s.selected && list_->hasFocus();
        s.disabled = !list_->isEnabled();
        s.offscreen =
            !list_->isVisible() || !list_->rowRect(row_).intersects(list_->viewport()->rect());
        return s;
    }

private:
    QPointer<SongListView> list_;
    const int row_;
};

// What a screen reader learns of the list: a list whose value (and name,
// unless it has one of its own) is the selected entry, with one list item
// per row. The rows' interfaces are made when asked for and only the last
// ones asked for are kept.
class SongListAccessible : public QAccessibleWidget {
public:
    explicit SongListAccessible(SongListView* list) : QAccessibleWidget(list, QAccessible::List) {}
    // The rows are registered with QAccessible, which owns them, so they have to be deleted
    // through it by id.
    ~SongListAccessible() override { forgetRows(); }
    SongListAccessible(const SongListAccessible&) = delete;
    SongListAccessible& operator=(const SongListAccessible&) = delete;

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return selectedText();
        }
        if (t == QAccessible::Name) {
            const QString own = QAccessibleWidget::text(t);
            return own.isEmpty() ? selectedText() : own;
        }
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return list()->count(); }

    // Makes the row's interface on first request and returns the kept one afterwards. The pointer
    // is good until the row is evicted here or forgetRows runs, so it should not be stored.
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= list()->count()) {
            return nullptr;
        }
        if (const auto found = rowIds_.find(index); found != rowIds_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        // Eviction goes by age of creation; a later lookup does not renew a row. With 1024 rows
        // kept, asking for one more deletes the first one made. rowIds_ and madeOrder_ hold the
        // same rows, which is why front() and at() can be used unchecked.
        if (rowIds_.size() >= kRowInterfaceCache) {
            const int oldest = madeOrder_.front();
            madeOrder_.pop_front();
            QAccessible::deleteAccessibleInterface(rowIds_.at(oldest));
            rowIds_.erase(oldest);
        }
        auto* row = new SongListRowAccessible(list(), index);
        rowIds_.emplace(index, QAccessible::registerAccessibleInterface(row));
        madeOrder_.push_back(index);
        return row;
    }

    // Child indexes equal row numbers. A row of another list, or one past the present end, answers
    // -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || child->role() != QAccessible::ListItem) {
            return -1;
        }
        const auto* row = static_cast<const SongListRowAccessible*>(child);
        return row->list() == list() && row->isValid() ? row->row() : -1;
    }

    // Takes screen coordinates. A point in the empty space below the last row makes rowAt return
    // -1, which child turns into null.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QWidget* viewport = list()->viewport();
        const QPoint local = viewport->mapFromGlobal(QPoint(x, y));
        if (!viewport->rect().contains(local)) {
            return nullptr;
        }
        return child(list()->rowAt(local.y()));
    }

    QAccessibleInterface* focusChild() const override {
        return list()->hasFocus() ? child(list()->selectedRow()) : nullptr;
    }

    // The rows changed: every row interface made so far goes.
    void forgetRows() {
        // An interface stores just its row number, which would name a different entry once the
        // items are replaced. Both containers are emptied together to stay in step.
        for (const auto& [row, id] : rowIds_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        rowIds_.clear();
        madeOrder_.clear();
    }

private:
    SongListView* list() const { return static_cast<SongListView*>(widget()); }
    QString selectedText() const { return list()->model().text(list()->selectedRow()); }

    // Mutable because child() is const in Qt's interface and yet has to fill the cache.
    mutable std::unordered_map<int, QAccessible::Id> rowIds_;  // the rows' interfaces kept
    mutable std::deque<int> madeOrder_;                        // their rows, oldest first
};

// Factory called by Qt with a class name. The name test is what makes the cast valid; null leaves
// the object to other factories.
QAccessibleInterface* songListAccessible(const QString& className, QObject* object) {
    if (object != nullptr && object->isWidgetType() &&
        className == QLatin1String(SongListView::staticMetaObject.className())) {
        return new SongListAccessible(static_cast<SongListView*>(object));
    }
    return nullptr;
}

// The list's interface when a screen reader listens; null otherwise.
SongListAccessible* listeningAccessible(SongListView* list) {
    // Querying would create an interface if there were none, so without a listening client the
    // query is not made.
    if (!QAccessible::isActive()) {
        return nullptr;
    }
    return dynamic_cast<SongListAccessible*>(QAccessible::queryAccessibleInterface(list));
}

// Left of every row's text, as the list box of the original platform.
constexpr int kTextMargin = 2;
// How often a drag above or below the rows scrolls by a row.
constexpr int kAutoScrollMs = 50;

// Row positions are computed in long long and can exceed an int: row 200,000,000 at 20 pixels lies
// at 4,000,000,000, which becomes INT_MAX, still far outside any viewport.
int clampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

SongListView::SongListView(QWidget* parent) : QAbstractScrollArea(parent) {
    // A static initializer runs once per process, so the factory is installed a single time
    // however many lists are made.
    static const bool accessible = [] {
        QAccessible::installFactory(songListAccessible);
        return true;
    }();
    (void)accessible;
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    setListFont(DefaultListFont());
}

// Replaces the entries and resets whatever referred to the old ones: row interfaces, selection, a
// drag in progress and the typed search. Emits no userSelected.
void SongListView::setItems(SongListEntries items) {
    model_.setItems(std::move(items));
    if (SongListAccessible* reader = listeningAccessible(this)) {
        reader->forgetRows();
    }
    const int old = selected_;
    selected_ = -1;
    dragging_ = false;
    autoScroll_.stop();
    typed_.clear();
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    top_ = 0;
    viewport()->update();
    // Announced last, when rows, selection and scroll position already agree, since a client may
    // query the list in response.
    if (old >= 0) {
        selectionMoved(old);
    }
}

void SongListView::clearItems() {
    setItems(SongListEntries());
}

// A row out of range clears the selection, so asking for row 0 of an empty list leaves none
// selected. The caller has to show the matching page itself, as no userSelected follows.
void SongListView::setSelectedRow(int row) {
    if (row >= 0 && row < count()) {
        select(row);
    } else if (selected_ >= 0) {
        const int old = selected_;
        selected_ = -1;
        repaintRow(old);
        selectionMoved(old);
    }
}

void SongListView::setListFont(const WinFont& font) {
    // The font is kept as given because a QFont carries neither its colour nor its charset.
    font_ = font;
    setFont(ToQFont(font));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(font.color, pal));
    setPalette(pal);
    // The charset decides how the entries' bytes are decoded, so a font change can alter the text
    // shown as well as its look.
    model_.setCodePage(CodePage::forCharset(font.charset));
    updateRowHeight();
    viewport()->update();
}

// The row at viewport height y, or -1 outside the viewport or below the last row. With top_ 10 and
// rows 16 high, y 40 gives 10 + 40 / 16 = 12.
int SongListView::rowAt(int y) const {
    if (y < 0 || y >= viewport()->height()) {
        return -1;
    }
    const long long row = top_ + static_cast<long long>(y / rowHeight_);
    return row < count() ? static_cast<int>(row) : -1;
}

// Also answers for rows out of view: with top_ 10 and rows 16 high, row 8 starts at y -32. Callers
// intersect the result with the viewport.
QRect SongListView::rowRect(int row) const {
    if (row < 0 || row >= count()) {
        return {};
    }
    const long long y = static_cast<long long>(row - top_) * rowHeight_;
    return QRect(0, clampToInt(y), viewport()->width(), rowHeight_);
}

// Counts whole rows, so 100 pixels at 16 each make 6 and the partly visible seventh is left out.
// At least 1, so that paging and scrolling still move in a very low window.
int SongListView::pageRows() const {
    // The area's own contents, not the viewport: the viewport is laid out
    // only when the list is shown, and code may select a row before that.
    return std::max(1, contentsRect().height() / rowHeight_);
}

void SongListView::updateRowHeight() {
    // The height is a divisor in rowAt and pageRows, hence at least 1.
    const int height = std::max(1, fontMetrics().height());
    if (height != rowHeight_) {
        rowHeight_ = height;
        updateScrollRange();
        viewport()->update();
    }
}

// The bar counts rows, not pixels: 100 rows with 6 to a page give a range of 0 to 94, which puts
// the last row at the bottom.
void SongListView::updateScrollRange() {
    const int page = pageRows();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, count() - page));
    bar->setPageStep(page);
    // setRange may have pulled the value back into the new range, so top_ is read again.
    top_ = bar->value();
}

// The distances are ignored: the bar's value is the whole scroll state, and the viewport is
// repainted from it.
void SongListView::scrollContentsBy(int, int) {
    top_ = verticalScrollBar()->value();
    viewport()->update();
}

// Scrolls as little as possible. With top_ 10 and 6 rows to a page, row 18 needs top 18 - 6 + 1 =
// 13, showing rows 13 to 18; a row already in full view moves nothing.
void SongListView::scrollToRow(int row) {
    const int page = pageRows();
    if (row < top_) {
        verticalScrollBar()->setValue(row);
    } else if (row - top_ >= page) {
        verticalScrollBar()->setValue(row - page + 1);
    }
}

// The row must be in range; callers check or clamp it. Returns true when the selection changed,
// which the key handlers use to decide whether to emit userSelected.
bool SongListView::select(int row) {
    // Done before the early return, so choosing the selected row again brings it back into view,
    // and before the repaints, which need the new top_.
    scrollToRow(row);
    if (row == selected_) {
        return false;
    }
    const int old = selected_;
    selected_ = row;
    repaintRow(old);
    repaintRow(row);
    selectionMoved(old);
    return true;
}

// Expects selected_ to hold the new row already. The list's own name can be the selected entry, so
// a name change is announced along with the selection.
void SongListView::selectionMoved(int old) {
    if (!QAccessible::isActive()) {
        return;  // no screen reader listens
    }
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    // The row that lost the selection, then the one that has it.
    if (old >= 0 && old < count()) {
        QAccessibleEvent left(this, QAccessible::SelectionRemove);
        left.setChild(old);
        QAccessible::updateAccessibility(&left);
    }
    if (selected_ >= 0) {
        QAccessibleEvent chosen(this, QAccessible::Selection);
        chosen.setChild(selected_);
        QAccessible::updateAccessibility(&chosen);
    }
    announceFocus();
}

void SongListView::announceFocus() {
    // The focus is tested again here because focusInEvent queues this call, and the focus may have
    // moved on before it runs.
    if (!QAccessible::isActive() || !hasFocus()) {
        return;
    }
    // The focus is on the selected row; with none, on the list.
    QAccessibleEvent focus(this, QAccessible::Focus);
    // An event without a child index refers to the list itself.
    if (selected_ >= 0) {
        focus.setChild(selected_);
    }
    QAccessible::updateAccessibility(&focus);
}

// For row -1 the rectangle is empty and nothing happens, so callers pass an old selection without
// testing it.
void SongListView::repaintRow(int row) {
    const QRect r = rowRect(row);
    if (r.intersects(viewport()->rect())) {
        viewport()->update(r);
    }
}

void SongListView::paintEvent(QPaintEvent* event) {
    const int rows = count();
    if (rows == 0) {
        return;
    }
    const QRect area = event->rect();
    // Just the rows touching the damaged area are drawn. With top_ 10 and rows 16 high, an area
    // from y 20 to 50 covers rows 11 to 13. The result is -1 when the area starts below the last
    // row.
    const int first = rowAt(std::max(0, area.top()));
    if (first < 0) {
        return;
    }
    const int last = static_cast<int>(
        std::min<long long>(rows - 1, top_ + static_cast<long long>(area.bottom() / rowHeight_)));
    const QPalette& pal = palette();
    // The group gives the selection its muted colours when the list is disabled or its window is
    // not the active one.
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    QPainter painter(viewport());
    painter.setFont(font());
    for (int row = first; row <= last; ++row) {
        const QRect r = rowRect(row);
        const bool selected = row == selected_;
        if (selected) {
            painter.fillRect(r, pal.brush(group, QPalette::Highlight));
        }
        painter.setPen(pal.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(r.adjusted(kTextMargin, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, model_.text(row));
        if (selected && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = r;
            focus.backgroundColor = pal.color(group, QPalette::Highlight);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void SongListView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A taller list holds more rows to a page, which lowers the largest scroll value; near the end
    // of the list, top_ moves back to fill the space.
    updateScrollRange();
}

void SongListView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            // Both events can change the font metrics. The call does nothing when the height comes
            // out the same.
            updateRowHeight();
            break;
        case QEvent::ActivationChange:
        case QEvent::EnabledChange:
        case QEvent::PaletteChange:
            viewport()->update();
            break;
        default:
            break;
    }
}

void SongListView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The focus frame is drawn on the selected row alone, so no other row needs repainting.
    repaintRow(selected_);
    // The widget announces its own focus once this returns; the row's comes
    // after it, so that a screen reader ends on the row.
    QMetaObject::invokeMethod(this, &SongListView::announceFocus, Qt::QueuedConnection);
}

void SongListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    repaintRow(selected_);
}

void SongListView::keyPressEvent(QKeyEvent* event) {
    // Tested before the typed search, so a space pressed during one is reported by the signal and
    // leaves typed_ as it was.
    if (event->text() == QLatin1String(" ")) {
        emit spacePressed();
        event->accept();
        return;
    }
    // Kept in long long so that adding a page near INT_MAX cannot overflow before the clamp.
    const long long current = selected_;
    // One row less than a page, so a row of the old view stays visible: 6 rows to a page move by
    // 5.
    const long long step = std::max(1, pageRows() - 1);
    long long target = 0;
    switch (event->key()) {
        case Qt::Key_Up:
            target = current - 1;
            break;
        case Qt::Key_Down:
            target = current + 1;
            break;
        case Qt::Key_PageUp:
            target = current - step;
            break;
        case Qt::Key_PageDown:
            target = current + step;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            // This is -1 for an empty list, which returns below before the target is used.
            target = count() - 1;
            break;
        default: {
            const Qt::KeyboardModifiers commands =
                Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
            const QString text = event->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & commands)) {
                keyboardSearch(text);
                event->accept();
                return;
            }
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
    }
    // Movement keys are taken even when the list is empty, so they do not pass on to the parent
    // widget.
    event->accept();
    if (count() == 0) {
        return;
    }
    // With no row selected, a move by rows or pages starts at the first row.
    const bool relative = event->key() != Qt::Key_Home && event->key() != Qt::Key_End;
    // Moves stop at the ends: Page Down by 5 from row 97 of 100 aims at 102 and lands on 99. With
    // nothing selected it would aim at 4 but goes to row 0.
    const int row = current < 0 && relative
                        ? 0
                        : static_cast<int>(std::clamp<long long>(target, 0, count() - 1));
    if (select(row)) {
        emit userSelected();
    }
}

// Tests each row once, starting at `from` itself and wrapping round: from 3 in a list of 5 the
// order is 3, 4, 0, 1, 2. The typed text is encoded once and compared as bytes, which spares
// decoding the entries.
int SongListView::findFrom(int from, const QString& text) const {
    const CodePage& page = model_.codePage();
    const std::string key = page.encode(text);
    // Encoding may replace a character the code page lacks; decoding it again exposes that, where
    // the search would otherwise look for the replacement.
    if (key.empty() || page.decode(key) != text) {
        return -1;  // a character no entry can hold
    }
    const int rows = count();
    std::string scratch;
    for (int i = 0; i < rows; ++i) {
        const int row = static_cast<int>((static_cast<long long>(from) + i) % rows);
        const std::string_view entry = model_.items().view(static_cast<std::size_t>(row), scratch);
        if (BeginsWith(entry, key, false, page.upperTable())) {
            return row;
        }
    }
    return -1;
}

// Typing finds the next entry that begins with what was typed, letter case
// aside; letters typed in quick succession add up. Typing one letter again
// and again steps through the entries that begin with it.
void SongListView::keyboardSearch(const QString& text) {
    const int rows = count();
    const bool fresh =
        !typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval();
    // Restarted at each key, so the interval runs from the previous key and not from the first.
    typedAt_.start();
    if (fresh) {
        typed_ = text;
    } else {
        typed_ += text;
    }
    if (rows == 0) {
        return;
    }
    // A new search starts after the selected row so that it moves on; a continued one starts at
    // the selected row so that it can stay. "a" may select "Abba", and a quick "b" makes "ab",
    // which still matches it.
    bool skip = fresh && selected_ >= 0;
    QString search = typed_;
    // A run of one letter is searched as that single letter from the next row, so a quick "ss"
    // steps to the next entry in s and does not look for "ss".
    if (typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size()) {
        skip = true;
        search = typed_.front();
    }
    int from = selected_ < 0 ? 0 : selected_;
    // After the last row the search starts at the first; in a list of one row it starts at that
    // row again.
    if (skip) {
        from = from + 1 < rows ? from + 1 : 0;
    }
    const int found = findFrom(from, search);
    if (found >= 0 && select(found)) {
        emit userSelected();
    }
}

// Follows the mouse for presses and drags, with y in viewport coordinates. Inside the viewport the
// row under it is selected, and the space below the last row changes nothing; outside, the timer
// takes over.
void SongListView::dragTo(int y) {
    dragY_ = y;
    if (y >= 0 && y < viewport()->height()) {
        autoScroll_.stop();
        const int row = rowAt(y);
        if (row >= 0) {
            select(row);
            // Set even when that row was selected already, so a click on the selected row is still
            // reported on release.
            dragSelected_ = true;
        }
    } else if (!autoScroll_.isActive() && count() > 0) {
        // Started once and left running: a restart at each mouse move would keep putting off the
        // next tick.
        autoScroll_.start(kAutoScrollMs, this);
    }
}

void SongListView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const int rows = count();
    // Ends a timer that has outlived its drag or has no rows to move over.
    if (!dragging_ || rows == 0) {
        autoScroll_.stop();
        return;
    }
    // One row past the edge the mouse is beyond.
    const long long row = dragY_ < 0 ? top_ - 1LL : top_ + static_cast<long long>(pageRows());
    // With top_ 10 and 6 rows to a page, this is row 9 above or row 16 below. Selecting it scrolls
    // the list by one, so the next tick goes one further, until the clamp holds it at the first or
    // last row.
    select(static_cast<int>(std::clamp<long long>(row, 0, rows - 1)));
    dragSelected_ = true;
}

void SongListView::mousePressEvent(QMouseEvent* event) {
    // Only the left button selects; the right one is left to the pop-up menu.
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    dragging_ = true;
    // Stays false if the press lands below the last row, and the release then reports nothing.
    dragSelected_ = false;
    dragTo(event->position().toPoint().y());
}

void SongListView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as this event in place of a press. Handling
    // it as one lets its release report the row again.
    mousePressEvent(event);
}

void SongListView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        dragTo(event->position().toPoint().y());
    }
}

void SongListView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !dragging_) {
        return;
    }
    // The drag ends before the signal is emitted, so a handler that changes the list finds no drag
    // under way. The signal comes once per press or drag, not for the rows passed on the way.
    dragging_ = false;
    autoScroll_.stop();
    // Wherever the button comes up, the row the press or drag selected is
    // shown, so that the selection and the page agree.
    if (dragSelected_) {
        emit userSelected();
    }
}

}  // namespace cantrix
