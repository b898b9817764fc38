#include "gui/library/songlistview.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <climits>

#include "core/library/search.h"
#include "platform/codepage.h"
#include "platform/qtfont.h"

namespace cantrix {

SongListModel::SongListModel() : page_(&CodePage::ansi()) {}

int SongListModel::rowCount() const {
    return static_cast<int>(std::min<std::size_t>(items_.size(), INT_MAX));
}

QString SongListModel::decode(std::string_view bytes) const {
    return page_->decode(bytes);
}

QString SongListModel::text(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    std::string scratch;
    return page_->decode(items_.view(static_cast<std::size_t>(row), scratch));
}

namespace {

// What a screen reader learns of the list: a list whose value (and name,
// unless it has one of its own) is the selected entry.
class SongListAccessible : public QAccessibleWidget {
public:
    explicit SongListAccessible(SongListView* list) : QAccessibleWidget(list, QAccessible::List) {}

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

private:
    QString selectedText() const {
        const auto* list = static_cast<const SongListView*>(widget());
        return list->model().text(list->selectedRow());
    }
};

QAccessibleInterface* songListAccessible(const QString& className, QObject* object) {
    if (object != nullptr && object->isWidgetType() &&
        className == QLatin1String(SongListView::staticMetaObject.className())) {
        return new SongListAccessible(static_cast<SongListView*>(object));
    }
    return nullptr;
}

// Left of every row's text, as the list box of the original platform.
constexpr int kTextMargin = 2;
// How often a drag above or below the rows scrolls by a row.
constexpr int kAutoScrollMs = 50;

int clampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace

SongListView::SongListView(QWidget* parent) : QAbstractScrollArea(parent) {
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

void SongListView::setItems(SongListEntries items) {
    model_.setItems(std::move(items));
    const bool hadSelection = selected_ >= 0;
    selected_ = -1;
    dragging_ = false;
    autoScroll_.stop();
    typed_.clear();
    updateScrollRange();
    verticalScrollBar()->setValue(0);
    top_ = 0;
    viewport()->update();
    if (hadSelection) {
        selectionMoved();
    }
}

void SongListView::clearItems() {
    setItems(SongListEntries());
}

void SongListView::setSelectedRow(int row) {
    if (row >= 0 && row < count()) {
        select(row);
    } else if (selected_ >= 0) {
        const int old = selected_;
        selected_ = -1;
        repaintRow(old);
        selectionMoved();
    }
}

void SongListView::setListFont(const WinFont& font) {
    font_ = font;
    setFont(ToQFont(font));
    QPalette pal = palette();
    pal.setColor(QPalette::Text, ToQColor(font.color, pal));
    setPalette(pal);
    model_.setCodePage(CodePage::forCharset(font.charset));
    updateRowHeight();
    viewport()->update();
}

int SongListView::rowAt(int y) const {
    if (y < 0 || y >= viewport()->height()) {
        return -1;
    }
    const long long row = top_ + static_cast<long long>(y / rowHeight_);
    return row < count() ? static_cast<int>(row) : -1;
}

QRect SongListView::rowRect(int row) const {
    if (row < 0 || row >= count()) {
        return {};
    }
    const long long y = static_cast<long long>(row - top_) * rowHeight_;
    return QRect(0, clampToInt(y), viewport()->width(), rowHeight_);
}

int SongListView::pageRows() const {
    // The area's own contents, not the viewport: the viewport is laid out
    // only when the list is shown, and code may select a row before that.
    return std::max(1, contentsRect().height() / rowHeight_);
}

void SongListView::updateRowHeight() {
    const int height = std::max(1, fontMetrics().height());
    if (height != rowHeight_) {
        rowHeight_ = height;
        updateScrollRange();
        viewport()->update();
    }
}

void SongListView::updateScrollRange() {
    const int page = pageRows();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, count() - page));
    bar->setPageStep(page);
    top_ = bar->value();
}

void SongListView::scrollContentsBy(int, int) {
    top_ = verticalScrollBar()->value();
    viewport()->update();
}

void SongListView::scrollToRow(int row) {
    const int page = pageRows();
    if (row < top_) {
        verticalScrollBar()->setValue(row);
    } else if (row - top_ >= page) {
        verticalScrollBar()->setValue(row - page + 1);
    }
}

bool SongListView::select(int row) {
    scrollToRow(row);
    if (row == selected_) {
        return false;
    }
    const int old = selected_;
    selected_ = row;
    repaintRow(old);
    repaintRow(row);
    selectionMoved();
    return true;
}

void SongListView::selectionMoved() {
    if (!QAccessible::isActive()) {
        return;  // no screen reader listens
    }
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    if (hasFocus()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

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
    const int first = rowAt(std::max(0, area.top()));
    if (first < 0) {
        return;
    }
    const int last = static_cast<int>(
        std::min<long long>(rows - 1, top_ + static_cast<long long>(area.bottom() / rowHeight_)));
    const QPalette& pal = palette();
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
    updateScrollRange();
}

void SongListView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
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
    repaintRow(selected_);
}

void SongListView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    repaintRow(selected_);
}

void SongListView::keyPressEvent(QKeyEvent* event) {
    if (event->text() == QLatin1String(" ")) {
        emit spacePressed();
        event->accept();
        return;
    }
    const long long current = selected_;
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
    event->accept();
    if (count() == 0) {
        return;
    }
    // With no row selected, a move by rows or pages starts at the first row.
    const bool relative = event->key() != Qt::Key_Home && event->key() != Qt::Key_End;
    const int row = current < 0 && relative
                        ? 0
                        : static_cast<int>(std::clamp<long long>(target, 0, count() - 1));
    if (select(row)) {
        emit userSelected();
    }
}

int SongListView::findFrom(int from, const QString& text) const {
    const CodePage& page = model_.codePage();
    const std::string key = page.encode(text);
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
    typedAt_.start();
    if (fresh) {
        typed_ = text;
    } else {
        typed_ += text;
    }
    if (rows == 0) {
        return;
    }
    bool skip = fresh && selected_ >= 0;
    QString search = typed_;
    if (typed_.size() > 1 && typed_.count(typed_.back()) == typed_.size()) {
        skip = true;
        search = typed_.front();
    }
    int from = selected_ < 0 ? 0 : selected_;
    if (skip) {
        from = from + 1 < rows ? from + 1 : 0;
    }
    const int found = findFrom(from, search);
    if (found >= 0 && select(found)) {
        emit userSelected();
    }
}

void SongListView::dragTo(int y) {
    dragY_ = y;
    if (y >= 0 && y < viewport()->height()) {
        autoScroll_.stop();
        const int row = rowAt(y);
        if (row >= 0) {
            select(row);
            dragSelected_ = true;
        }
    } else if (!autoScroll_.isActive() && count() > 0) {
        autoScroll_.start(kAutoScrollMs, this);
    }
}

void SongListView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != autoScroll_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    const int rows = count();
    if (!dragging_ || rows == 0) {
        autoScroll_.stop();
        return;
    }
    // One row past the edge the mouse is beyond.
    const long long row = dragY_ < 0 ? top_ - 1LL : top_ + static_cast<long long>(pageRows());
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
    dragSelected_ = false;
    dragTo(event->position().toPoint().y());
}

void SongListView::mouseDoubleClickEvent(QMouseEvent* event) {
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
    dragging_ = false;
    autoScroll_.stop();
    // Wherever the button comes up, the row the press or drag selected is
    // shown, so that the selection and the page agree.
    if (dragSelected_) {
        emit userSelected();
    }
}

}  // namespace cantrix
