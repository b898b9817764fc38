#include "gui/widgets/tiledpanel.h"

#include <QHash>
#include <QPaintEvent>
#include <QPainter>

#include "platform/jpeg.h"

namespace cantrix {

namespace {

// The tiles decoded so far, by resource name; a null picture for one that
// could not be decoded.
QImage sharedTile(const QString& name) {
    static QHash<QString, QImage> tiles;
    auto it = tiles.find(name);
    if (it == tiles.end()) {
        QImage picture;
        if (!LoadJpegResource(name, picture)) {
            picture = QImage();
        }
        it = tiles.insert(name, picture);
    }
    return it.value();
}

}  // namespace

TiledPanel::TiledPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(false);
}

void TiledPanel::setTile(const QImage& tile) {
    tileResource_.clear();
    tile_ = QPixmap::fromImage(tile);
    update();
}

void TiledPanel::setTileResource(const QString& name) {
    tile_ = QPixmap();
    tileResource_ = name;
    update();
}

const QPixmap& TiledPanel::tile() const {
    if (!tileResource_.isEmpty()) {
        const QImage picture = sharedTile(tileResource_);
        tileResource_.clear();
        if (!picture.isNull()) {
            tile_ = QPixmap::fromImage(picture);
        }
    }
    return tile_;
}

void TiledPanel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPixmap& picture = tile();
    if (picture.isNull()) {
        p.fillRect(event->rect(), palette().window());
        return;
    }
    if (p.deviceTransform().type() > QTransform::TxTranslate || picture.devicePixelRatio() != 1.0) {
        // On a dense screen the tile is enlarged: smoothly.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawTiledPixmap(rect(), picture);
        return;
    }
    // Pixel for pixel, the tiles are copied into each rectangle of the region
    // to paint in turn. Qt fills a tall area clipped to a region of several
    // rectangles row by row, and from some hundred rows on hands the rows to
    // a pool of threads, which it starts the first time: at a window's first
    // paint that cost more than the copies.
    const int tileWidth = picture.width();
    const int tileHeight = picture.height();
    for (const QRect& area : event->region()) {
        p.setClipRect(area);
        for (int y = area.top() / tileHeight * tileHeight; y <= area.bottom(); y += tileHeight) {
            for (int x = area.left() / tileWidth * tileWidth; x <= area.right(); x += tileWidth) {
                p.drawPixmap(x, y, picture);
            }
        }
    }
}

}  // namespace cantrix
