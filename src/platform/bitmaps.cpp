#include "platform/bitmaps.h"

namespace cantrix {

QImage LoadBitmapResource(const QString& name) {
    // The format is named, so the file is not probed. (Qt still asks every
    // image plugin once per process whether it reads the format, loading them
    // all, whichever picture comes first.)
    return QImage(QStringLiteral(":/bitmaps/%1.bmp").arg(name), "BMP");
}

QPixmap MaskedPixmap(const QImage& image, QColor mask) {
    if (image.isNull()) {
        return {};
    }
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = mask.rgb() & 0xFFFFFFu;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == key) {
                row[x] = 0;
            }
        }
    }
    return QPixmap::fromImage(out);
}

QPixmap GlyphPixmap(const QImage& image, bool transparent) {
    if (image.isNull() || !transparent) {
        return QPixmap::fromImage(image);
    }
    return MaskedPixmap(image, QColor(image.pixel(0, image.height() - 1)));
}

}  // namespace cantrix
