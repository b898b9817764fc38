#include "gui/widgets/bandedscrollbars.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

namespace cantrix {

BandedScrollBarsStyle::BandedScrollBarsStyle(QStyle* base) : QProxyStyle(base) {}

void BandedScrollBarsStyle::drawComplexControl(ComplexControl control,
                                               const QStyleOptionComplex* option, QPainter* painter,
                                               const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Pixel for pixel only: on a dense screen, or turned or scaled, the bar
    // is drawn as the style draws it.
    if (control != CC_ScrollBar || bar == nullptr || bar->orientation != Qt::Vertical ||
        option->rect.height() <= kBandRows || painter == nullptr ||
        painter->deviceTransform().type() > QTransform::TxTranslate ||
        painter->device() == nullptr || painter->device()->devicePixelRatioF() != 1.0) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn into a picture of its own, which holds no more rows
    // than a band: whatever the style fills or clips, no fill is taller. The
    // pictures then go onto the painter in turn.
    const QRect whole = option->rect;
    QImage band(whole.width(), kBandRows, QImage::Format_ARGB32_Premultiplied);
    for (int top = whole.top(); top <= whole.bottom(); top += kBandRows) {
        band.fill(Qt::transparent);
        {
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(-whole.left(), -top);
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        }
        const int rows = std::min(kBandRows, whole.bottom() + 1 - top);
        painter->drawImage(QPoint(whole.left(), top), band, QRect(0, 0, whole.width(), rows));
    }
}

}  // namespace cantrix
