#include "gui/widgets/radiogroup.h"

#include <qdrawutil.h>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace cantrix {

namespace {

// The etched frame: a dark line inside a light one.
constexpr int kFrameWidth = 2;
// The caption stands this far in from the frame's left edge, with a little
// room either side of its text where the frame line is broken.
constexpr int kCaptionLeft = 6;
constexpr int kCaptionPadding = 2;
// The items stand this far in from the frame's left edge.
constexpr int kItemsLeft = 8;
// Room kept clear below the items, inside the frame's lower line.
constexpr int kItemsBottom = 1;

}  // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, int columns,
                       QWidget* parent)
    : QGroupBox(caption, parent), columns_(std::max(1, columns)) {
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_.addButton(b, i);
        buttons_.append(b);
    }
    arrange();
    updateTabStops();
    // Checked by a click, by the keyboard or by assistive technology (which
    // toggles the button without clicking it).
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            setItemIndex(id);
        }
    });
}

void RadioGroup::setItemIndex(int index) {
    if (index == index_ || index < -1 || index >= count()) {
        return;
    }
    index_ = index;
    if (index >= 0) {
        buttons_[index]->setChecked(true);
    }
    updateTabStops();
    emit clicked();
}

void RadioGroup::setItemText(int index, const QString& text) {
    if (auto* b = buttons_.value(index)) {
        b->setText(text);
    }
}

QString RadioGroup::itemText(int index) const {
    auto* b = buttons_.value(index);
    return b != nullptr ? b->text() : QString();
}

QRect RadioGroup::frameRect() const {
    // The top line runs through the middle of the caption's line, whether
    // there is a caption or not.
    const int top = fontMetrics().height() / 2;
    return {0, top, width(), std::max(0, height() - top)};
}

QRect RadioGroup::captionRect() const {
    if (title().isEmpty()) {
        return {};
    }
    const QFontMetrics metrics = fontMetrics();
    const int room = std::max(0, width() - 2 * kCaptionLeft);
    const int wide = metrics.horizontalAdvance(title()) + 2 * kCaptionPadding;
    return {kCaptionLeft, 0, std::min(wide, room), metrics.height()};
}

QRect RadioGroup::itemsRect() const {
    // Below the caption's line, inside the frame.
    const int top = fontMetrics().height();
    return QRect(QPoint(kItemsLeft, top),
                 QPoint(width() - kFrameWidth - 1, height() - kFrameWidth - kItemsBottom - 1));
}

void RadioGroup::updateTabStops() {
    for (int i = 0; i < count(); ++i) {
        buttons_[i]->setFocusPolicy(index_ < 0 || i == index_ ? Qt::TabFocus : Qt::NoFocus);
    }
}

void RadioGroup::arrange() {
    if (buttons_.isEmpty()) {
        return;
    }
    const QRect area = itemsRect();
    const int rows = (count() + columns_ - 1) / columns_;
    const int rowHeight = std::max(0, area.height() / rows);
    const int columnWidth = std::max(0, area.width() / columns_);
    // What the rows leave over is shared above and below them.
    const int top = area.top() + (area.height() - rowHeight * rows) / 2;
    for (int i = 0; i < count(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        buttons_[i]->setGeometry(area.left() + column * columnWidth, top + row * rowHeight,
                                 columnWidth, rowHeight);
    }
}

void RadioGroup::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect caption = captionRect();
    // The frame's top line is broken where the caption stands.
    QRegion around(rect());
    around -= caption;
    painter.setClipRegion(around);
    qDrawShadeRect(&painter, frameRect(), palette(), true, 1, 0);
    if (caption.isEmpty()) {
        return;
    }
    painter.setClipRect(caption);
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled(), title(), QPalette::WindowText);
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    arrange();
}

void RadioGroup::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        arrange();
        update();
    }
}

}  // namespace cantrix
