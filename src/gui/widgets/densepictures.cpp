/*
 * Scales pictures smoothly ahead of drawing and tags each result with its pixel ratio, so that Qt
 * still lays it out at the original logical size.
 */
#include "gui/widgets/densepictures.h"

#include <QWidget>
#include <cmath>

namespace cantrix {

QPixmap PictureFor(const QWidget* on, const QImage& picture) {
    const qreal ratio = on != nullptr ? on->devicePixelRatioF() : 1.0;
    if (picture.isNull() || ratio <= 1.0) {
        return QPixmap::fromImage(picture);
    }
    // Rounded up so that a part pixel gets a whole one: a width of 33 at ratio 1.5 gives 49.5 and
    // becomes 50.
    const QSize pixels(static_cast<int>(std::ceil(picture.width() * ratio)),
                       static_cast<int>(std::ceil(picture.height() * ratio)));
    QPixmap scaled =
        QPixmap::fromImage(picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

QIcon DenseIcon(const QPixmap& glyph) {
    QIcon icon(glyph);
    if (glyph.isNull()) {
        return icon;
    }
    for (const int ratio : {2, 3}) {
        QPixmap scaled =
            glyph.scaled(glyph.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        icon.addPixmap(scaled);
    }
    return icon;
}

}  // namespace cantrix
