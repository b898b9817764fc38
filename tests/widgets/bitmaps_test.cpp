#include "platform/bitmaps.h"
#include "platform/jpeg.h"
#include "platform/picturesahead.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace cantrix {
namespace {

// Every bitmap the program holds reads as Qt's own reader reads it.
TEST(BitmapResources, ReadAsQtReadsThem) {
    int seen = 0;
    for (QDirIterator it(QStringLiteral(":/bitmaps")); it.hasNext();) {
        const QString path = it.next();
        const QImage ours = LoadBitmapResource(QFileInfo(path).completeBaseName());
        const QImage qt = QImage(path, "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(qt.isNull()) << path.toStdString();
        EXPECT_EQ(ours.convertToFormat(QImage::Format_RGB32), qt) << path.toStdString();
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// The image plugins this process has loaded.
int ImagePluginsLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return static_cast<int>(maps.readAll().count("/imageformats/"));
}

// The program's icon is read by Qt's own PNG reader; left to detect the
// format, Qt would first load every image plugin to ask it.
TEST(ProgramIcon, IsReadWithoutImagePlugins) {
    ASSERT_EQ(ImagePluginsLoaded(), 0);
    const QImage icon = DecodeProgramIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(ImagePluginsLoaded(), 0);
}

// Pictures decoded ahead on their thread are the pictures decoded in place,
// taken once; asked for again, they are decoded again.
TEST(PicturesAhead, GiveThePicturesDecodedInPlace) {
    DecodePicturesAhead();
    for (const char* name : {"SPLASH", "BACKGROUND", "ABOUTPIC"}) {
        const QImage inPlace = DecodeJpeg(JpegResourceBytes(QLatin1String(name)));
        ASSERT_FALSE(inPlace.isNull()) << name;
        for (int take = 0; take < 2; ++take) {
            QImage picture;
            ASSERT_TRUE(LoadJpegResource(QLatin1String(name), picture)) << name;
            EXPECT_EQ(picture, inPlace) << name << ", take " << take;
        }
    }
    const QImage icon = DecodeProgramIcon();
    ASSERT_FALSE(icon.isNull());
    const auto premultiplied = QImage::Format_ARGB32_Premultiplied;
    EXPECT_EQ(ProgramIcon().pixmap(icon.size(), 1.0).toImage().convertToFormat(premultiplied),
              icon.convertToFormat(premultiplied));
    FinishPicturesAhead();
}

}  // namespace
}  // namespace cantrix
