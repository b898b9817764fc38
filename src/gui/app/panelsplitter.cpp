/*
 * Turns a left-button drag into one request for a new position. The press notes where the bar was
 * grabbed and shows a line, moves shift that line, and the release hides it and emits the clamped
 * left edge. The line's visibility is the only mark of a drag in progress, and nothing here moves
 * the bar itself.
 */
#include "gui/app/panelsplitter.h"

#include <QMouseEvent>
#include <QRubberBand>
#include <algorithm>

namespace cantrix {

PanelSplitter::PanelSplitter(QWidget* parent, int minSize) : QWidget(parent), minSize_(minSize) {
    setCursor(Qt::SplitHCursor);
}

int PanelSplitter::clampedLeft(int x) const {
    const QWidget* panel = parentWidget();
    const int lowest = 1 + minSize_;
    const int highest = panel->width() - width() - 1 - minSize_;
    // With a parent 600 wide, a bar 4 wide and minSize_ 100, x stays within 101..495. In a parent
    // too narrow for both margins, lowest wins.
    return std::max(lowest, std::min(x, std::max(lowest, highest)));
}

void PanelSplitter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    grab_ = event->position().toPoint().x();
    if (line_ == nullptr) {
        line_ = new QRubberBand(QRubberBand::Line, parentWidget());
    }
    line_->setGeometry(x(), y(), width(), height());
    line_->show();
}

void PanelSplitter::mouseMoveEvent(QMouseEvent* event) {
    if (line_ == nullptr || !line_->isVisible()) {
        return;
    }
    // Taking off the grab offset keeps the grabbed point under the mouse.
    const int left = clampedLeft(mapToParent(event->position().toPoint()).x() - grab_);
    line_->setGeometry(left, y(), width(), height());
}

void PanelSplitter::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || line_ == nullptr || !line_->isVisible()) {
        return;
    }
    line_->hide();
    emit released(clampedLeft(mapToParent(event->position().toPoint()).x() - grab_));
}

}  // namespace cantrix
