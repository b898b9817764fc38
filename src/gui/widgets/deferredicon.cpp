/*
 * Passes each drawing or measuring request to the icon that the subclass returns from iconFor,
 * which may make it on that call.
 */
#include "gui/widgets/deferredicon.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>

namespace cantrix {

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
    // A painter without a device falls back on the application's ratio, the highest among its
    // screens.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF()
                                                     : qApp->devicePixelRatio();
    iconFor(ratio).paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return iconFor(1.0).actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    // At ratio 1.0 `size` counts plain pixels: 32x32 yields at most 32x32, whatever the screen's
    // density.
    return iconFor(1.0).pixmap(size, 1.0, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    return iconFor(1.0).availableSizes(mode, state);
}

}  // namespace cantrix
