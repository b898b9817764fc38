// Tall areas painted without Qt's painting threads: the tiled background
// and the vertical scroll bars look as before and start no pooled thread.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <memory>

#include "gui/widgets/bandedscrollbars.h"
#include "gui/widgets/tiledpanel.h"

namespace cantrix {
namespace {

// The threads of Qt's painting pool that this process has started so far.
int PooledThreads() {
    int count = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Thread (pooled)") {
            ++count;
        }
    }
    return count;
}

QImage Rendered(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    return image;
}

// A tile whose every pixel differs from its neighbours, so that a tile
// placed one pixel off shows.
QImage Tile(int width, int height) {
    QImage tile(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            tile.setPixel(x, y, qRgb(x * 5 % 256, y * 7 % 256, (x + y) * 3 % 256));
        }
    }
    return tile;
}

TEST(SerialPainting, TallAreasLookAsBeforeAndStartNoThreads) {
    ASSERT_EQ(PooledThreads(), 0);

    // The background, with an opaque control over it: the area to paint is
    // a region of several rectangles.
    TiledPanel panel;
    panel.resize(300, 420);
    panel.setTile(Tile(70, 110));
    QWidget control(&panel);
    control.setAutoFillBackground(true);
    control.setGeometry(40, 150, 120, 90);
    const QImage background = Rendered(panel);

    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    BandedScrollBarsStyle banded(QStyleFactory::create(QStringLiteral("Fusion")));
    QScrollBar bar(Qt::Vertical);
    bar.setRange(0, 100);
    bar.setValue(37);
    bar.resize(16, 400);
    bar.setStyle(&banded);
    const QImage bandedBar = Rendered(bar);
    EXPECT_EQ(PooledThreads(), 0) << "the background or the scroll bar started threads";

    // The same painted as Qt paints it, which starts the threads.
    QImage expected(panel.size(), QImage::Format_RGB32);
    {
        QPainter p(&expected);
        p.drawTiledPixmap(expected.rect(), QPixmap::fromImage(Tile(70, 110)));
        p.fillRect(control.geometry(), control.palette().window());
    }
    EXPECT_EQ(background, expected);
    bar.setStyle(fusion.get());
    EXPECT_EQ(bandedBar, Rendered(bar));
    EXPECT_GT(PooledThreads(), 0) << "Qt paints these areas on its threads no more";
}

}  // namespace
}  // namespace cantrix
