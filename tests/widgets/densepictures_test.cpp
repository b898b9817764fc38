/*
 * Checks that an icon made from a small glyph gives the glyph unchanged at normal density and a
 * smoothly enlarged picture on denser screens, using a test image whose only sharp edge shows how
 * it was enlarged.
 */
#include "gui/widgets/densepictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

namespace cantrix {
namespace {

// Black left half, white right half: smooth enlarging leaves greys at the
// edge, enlarging by blocks does not.
QImage HalfAndHalf(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            image.setPixel(x, y, x < size / 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

bool HasGrey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int v = qGray(image.pixel(x, y));
            // The margins let near-black and near-white pass as plain colours, so only a real
            // blend at the edge counts.
            if (v > 20 && v < 235) {
                return true;
            }
        }
    }
    return false;
}

TEST(DensePictures, GlyphIconsHoldSmoothFormsForDenseScreens) {
    const QPixmap glyph = QPixmap::fromImage(HalfAndHalf(8));
    const QIcon icon = DenseIcon(glyph);
    // At 96 dpi the glyph as it is.
    const QPixmap plain = icon.pixmap(QSize(8, 8), 1.0);
    EXPECT_EQ(plain.size(), QSize(8, 8));
    // A pixmap may come back in another pixel format, so it is converted before comparing.
    EXPECT_EQ(plain.toImage().convertToFormat(QImage::Format_RGB32), HalfAndHalf(8));
    for (const int ratio : {2, 3}) {
        SCOPED_TRACE(ratio);
        const QPixmap dense = icon.pixmap(QSize(8, 8), ratio);
        // The size is in device pixels: 8 by 8 at ratio 3 is 24 by 24.
        EXPECT_EQ(dense.size(), QSize(8, 8) * ratio);
        EXPECT_EQ(dense.devicePixelRatio(), ratio);
        EXPECT_TRUE(HasGrey(dense.toImage())) << "enlarged by blocks";
    }
    EXPECT_TRUE(DenseIcon(QPixmap()).isNull());
}

}  // namespace
}  // namespace cantrix
