#pragma once

#include <QIcon>
#include <QIconEngine>

namespace cantrix {

// An icon engine that hands drawing and measuring to an icon it makes only
// when one is first needed: for icons built with the windows that cost
// something to make and may never show, or show only later.
class DeferredIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;

protected:
    // The icon for a device pixel ratio, made at the first call that needs it.
    virtual const QIcon& iconFor(qreal ratio) = 0;
};

}  // namespace cantrix
