#include "platform/bitmaps.h"

#include <QImageReader>
#include <QResource>
#include <optional>
#include <string_view>

#include "core/pictures/bmpdecoder.h"
#include "platform/picturesahead.h"

namespace cantrix {

QImage LoadBitmapResource(const QString& name) {
    const QString path = QStringLiteral(":/bitmaps/%1.bmp").arg(name);
    // The program's bitmaps are read here: Qt's reader would first ask every
    // image plugin whether it reads the format, loading them all.
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        const std::string_view bytes(reinterpret_cast<const char*>(resource.data()),
                                     static_cast<std::size_t>(resource.size()));
        if (const std::optional<BmpPixels> pixels = DecodeBmp(bytes)) {
            // A copy of its own: the pixels go with this function.
            return QImage(reinterpret_cast<const uchar*>(pixels->rgb.data()), pixels->width,
                          pixels->height, pixels->width * 4, QImage::Format_RGB32)
                .copy();
        }
    }
    // Any other kind of bitmap, by Qt's reader.
    return QImage(path, "BMP");
}

QImage DecodeProgramIcon() {
    // Qt's own PNG reader: left to detect the format, Qt first loads every
    // image plugin to ask whether it reads PNG.
    QImageReader reader(QStringLiteral(":/pictures/cantrix.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon ProgramIcon() {
    // Decoded once (ahead, where it was) for all the windows.
    static const QImage picture = [] {
        const QImage ahead = TakePictureDecodedAhead(QStringLiteral("icon"));
        return ahead.isNull() ? DecodeProgramIcon() : ahead;
    }();
    return QIcon(QPixmap::fromImage(picture));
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
