#pragma once

#include <QWidget>

class QRubberBand;

namespace cantrix {

// The bar between the song list and the song page. While it is dragged only a
// line follows the mouse; the list takes its new width when the mouse is
// released.
class PanelSplitter : public QWidget {
    Q_OBJECT
public:
    PanelSplitter(QWidget* parent, int minSize);

signals:
    // The splitter's new left edge inside its parent.
    void released(int left);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int clampedLeft(int x) const;

    int minSize_;
    int grab_ = 0;
    QRubberBand* line_ = nullptr;
};

}  // namespace cantrix
